// rate/mix_keys.h
#pragma once
#include <string_view>

#include "core/result.h"
#include "mix/design.h"
#include "rate/batch.h"

namespace tinta::rate {

// The rating of a mix as the output shows a light (no file, step or range).
[[nodiscard]] RatedLight ratedLightOf(const mix::MixRating& rating);

// The value of a mix's rating under an output key of tinta-rate --metrics:
// a number column's key ("capacity", "ra", "r9", "melanopic_der") or one
// label of an array column ("r1", "area50", "rf_h3"), read through the
// column table, so every column is a key.  Fails, naming the key and listing
// the keys, for anything else.
[[nodiscard]] core::Result<mix::Quantity> mixQuantity(std::string_view key);

// A limit as written: "KEY>=V" or "KEY<=V" (blanks around the parts allowed).
[[nodiscard]] core::Result<mix::Limit> parseLimit(std::string_view text);

}  // namespace tinta::rate
