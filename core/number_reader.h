// core/number_reader.h
#pragma once
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tinta::core {

// Reads the first count numbers of a text-number list.  Items are separated
// by commas or line ends, read as core::LineWalker and core::FieldSplitter
// read them (a byte-order mark skipped, an item in quotes unquoted); an
// empty item (a blank line, two commas in a row) is skipped.  An
// item is read by parseNumber (core/number_grammar.h) with "." as the mark,
// so a value too small for single precision reads as zero.  Anything after
// the count-th number is ignored.
// Fails when the text ends early ("ends after 2 of 3 numbers"), or when an
// item is not a number or lies outside single precision (the message names
// the item's position: "item 7 ...").
[[nodiscard]] Result<std::vector<float>> readNumbers(std::string_view text, int count);

}  // namespace tinta::core
