// files/supplied.h
#pragma once
#include <string_view>
#include <vector>

namespace tinta::files {

// A file supplied with the program, embedded in it at build time.
struct SuppliedFile {
    std::string_view name;  // e.g. "xstimuli.txt"
    std::string_view bytes;
};

// The three observer tables and the two music pieces.
[[nodiscard]] const std::vector<SuppliedFile>& suppliedFiles();

}  // namespace tinta::files
