// rate/import.h
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tinta::rate {

// "tinta-rate import [--into DIR] PATH...": writes each light that the
// PATHs hold (any layout tinta-rate reads) as NAME.spd into DIR, or into
// home's data folder (home/zzzzz) without --into, so that the window lists
// it.  A measured light is stored as its 39 band means.  NAME is the
// light's name made safe as the window makes a new light's (files::
// safeFileStem), with "+" appended while a file of that name is there; the
// file is written whole or not at all, its values with the digits that read
// back as the same single-precision number.  Prints "name → file" per light
// to out, a line per failure or warning to err.  args come after "import".
// Returns 0 when every light was imported, 1 when any failed, 2 for a usage
// error or a folder that cannot be made.
[[nodiscard]] int runImport(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, const std::filesystem::path& home);

}  // namespace tinta::rate
