# Script mode: -DOUTPUT=<file.cpp> -DTABLES=<symbol=file.csv;...>
# Writes a C++ source that holds each CSV table of numbers (a header line,
# then one row per wavelength, the wavelength first) as a constexpr array of
# double, so the metrics need no file at run time.  The numbers are copied as
# written, digit for digit; C++ reads each the way the CSV states it.  An
# empty cell, where a table defines no value, is 0.
set(body "// Generated from data/metrics/ by cmake/TintaEmbedTables.cmake; do not edit.\n")
string(APPEND body "#include \"metrics/embedded_tables.h\"\n\nnamespace tinta::metrics::tables {\nnamespace {\n")
set(definitions "")
foreach(entry IN LISTS TABLES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 symbol)
  list(GET parts 1 file)
  file(READ ${file} text)
  string(REPLACE "\r" "" text "${text}")
  string(STRIP "${text}" text)
  # The header names the columns; the rows hold numbers only.
  string(FIND "${text}" "\n" headerEnd)
  string(SUBSTRING "${text}" 0 ${headerEnd} header)
  math(EXPR rowsStart "${headerEnd} + 1")
  string(SUBSTRING "${text}" ${rowsStart} -1 rows)
  if(NOT rows MATCHES "^[-+0-9.eE,\n]+$")
    message(FATAL_ERROR "${file}: a row holds something other than numbers")
  endif()
  # An empty cell between two commas or at the end of a row is 0 (twice, for
  # empty cells side by side).
  foreach(pass 1 2)
    string(REPLACE ",," ",0," rows "${rows}")
  endforeach()
  string(REPLACE ",\n" ",0\n" rows "${rows}")
  string(REGEX REPLACE ",$" ",0" rows "${rows}")
  string(REGEX MATCHALL "," commas "${header}")
  list(LENGTH commas columns)
  math(EXPR columns "${columns} + 1")
  string(REGEX MATCHALL "\n" lineEnds "${rows}")
  list(LENGTH lineEnds rowCount)
  math(EXPR rowCount "${rowCount} + 1")
  string(REPLACE "\n" ",\n" rows "${rows}")
  get_filename_component(name ${file} NAME)
  string(APPEND body "// ${name}: ${header}\nconstexpr double k${symbol}[] = {\n${rows}};\n")
  string(APPEND body "static_assert(sizeof(k${symbol}) == sizeof(double) * ${rowCount} * ${columns}, \"${name}: ragged rows\");\n\n")
  string(APPEND definitions "const EmbeddedTable ${symbol}{k${symbol}, ${rowCount}, ${columns}};\n")
endforeach()
string(APPEND body "}  // namespace\n\n${definitions}\n}  // namespace tinta::metrics::tables\n")
file(WRITE ${OUTPUT} "${body}")
