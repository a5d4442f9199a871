// rate/tables.h
#pragma once
#include <string_view>

#include "core/records.h"
#include "core/result.h"

namespace tinta::rate {

// Builds the observer tables from the texts of xstimuli.txt, ystimuli.txt
// and zstimuli.txt, read as the window reads those files: the first 390
// numbers of each.  Fails, naming the table, when one falls short or holds
// an item that is not a number.
[[nodiscard]] core::Result<core::ObserverTables> observerTablesFromTexts(std::string_view x,
                                                                         std::string_view y,
                                                                         std::string_view z);

// The tables embedded in the program, the ones the window installs on its
// first start.
[[nodiscard]] core::Result<core::ObserverTables> suppliedObserverTables();

}  // namespace tinta::rate
