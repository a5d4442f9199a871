# Adds the project's warning flags to a target.
function(tinta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(TINTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
