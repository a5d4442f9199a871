// rate/tables.cpp
#include "rate/tables.h"

#include <algorithm>
#include <string>

#include "core/number_reader.h"
#include "files/supplied.h"

namespace tinta::rate {
namespace {

// Parses one text into table, which is written only once the whole parse has succeeded; on failure
// it keeps what it held and the error gains the table's file name.
core::Status readTable(std::string_view text, std::string_view fileName,
                       std::array<float, core::kBins>& table) {
    auto numbers = core::readNumbers(text, core::kBins);
    if (!numbers.ok()) {
        return core::fail("The observer table " + std::string(fileName) +
                          " cannot be read: " + numbers.error().message);
    }
    std::copy_n(numbers.value().begin(), core::kBins, table.begin());
    return core::success();
}

}  // namespace

core::Result<core::ObserverTables> observerTablesFromTexts(std::string_view x, std::string_view y,
                                                           std::string_view z) {
    core::ObserverTables tables;
    // Each row ties a text to its table by reference, so readTable fills tables in place and the
    // loop needs no copying back.
    const struct {
        std::string_view text;
        std::string_view name;
        std::array<float, core::kBins>& table;
    } parts[] = {{x, "xstimuli.txt", tables.XBar},
                 {y, "ystimuli.txt", tables.YBar},
                 {z, "zstimuli.txt", tables.ZBar}};
    // The first failure ends the loop: if both y and z are bad, the error names only ystimuli.txt,
    // and the partly filled tables are dropped.
    for (const auto& part : parts) {
        if (auto status = readTable(part.text, part.name, part.table); !status.ok()) {
            return status.error();
        }
    }
    return tables;
}

core::Result<core::ObserverTables> suppliedObserverTables() {
    const auto text = [](std::string_view name) -> std::string_view {
        for (const files::SuppliedFile& file : files::suppliedFiles()) {
            if (file.name == name) return file.bytes;
        }
        // An unknown name yields an empty text, which falls short of the 390 numbers and so fails
        // in readTable under that name.
        return {};
    };
    return observerTablesFromTexts(text("xstimuli.txt"), text("ystimuli.txt"),
                                   text("zstimuli.txt"));
}

}  // namespace tinta::rate
