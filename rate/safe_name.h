// rate/safe_name.h
#pragma once
#include <string>
#include <string_view>

namespace tinta::rate {

// The gamut file's name for a light, NAME_Luv.txt as the window names it,
// made safe to join to a folder with files::safeFileStem.  The result is one
// plain file name (never "." or "..", no separator), so folder / result
// stays inside folder whatever the light's name holds; every other name
// stays as it is.
[[nodiscard]] std::string luvFileName(std::string_view lightName);

}  // namespace tinta::rate
