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
// it.  The file holds the light's 39 values (a measured light's band
// means) scaled so that the largest is 100; a measured light also gets its
// spectrum as measured in NAME.spdx beside it (files/measured/companion.h),
// the two written as one group under one free name.  NAME is the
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
