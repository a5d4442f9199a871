// core/utf8.h
#pragma once
#include <cstddef>
#include <string_view>

namespace tinta::core {

// The length in bytes of the well-formed UTF-8 sequence at the start of text
// (no overlong forms, surrogates or code points above U+10FFFF), or 0 when
// text is empty or does not start with one.
[[nodiscard]] std::size_t utf8Length(std::string_view text);

}  // namespace tinta::core
