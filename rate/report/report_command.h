// rate/report/report_command.h
#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/records.h"
#include "rate/light_input.h"
#include "rate/quantity_choice.h"
#include "report/page_data.h"

namespace tinta::rate {

// "tinta-rate report [--into DIR] [--format pdf|svg|png] [--paper a4|letter]
// [--one FILE.pdf] [--jobs N] PATH...": draws each light of the PATHs (any
// layout tinta-rate reads) on its page (report::drawPage) and writes it as
// NAME.pdf, .svg or .png into DIR (the current folder without --into), or
// every page into one PDF with --one.  NAME is the light's name made safe as
// import makes it, with "+" appended while a file of that name is there;
// nothing is replaced, and each file is written whole or not at all.  The
// lights are rated, and their own files drawn, on all cores (or N threads);
// the catalogue's pages are drawn in turn into its one PDF stream.  The
// lights are read and written in batches, so that any number of them takes
// bounded memory.  Prints
// "name → file" per page to out, a line per light that cannot be rated to
// err.  args come after "report".  Returns tinta-rate's exit statuses.
[[nodiscard]] int runReport(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, bool errIsTerminal);

// One entry of the input on its page: rated as "tinta-rate --metrics" rates
// it (rateEntry), so the page shows the numbers its output gives, with the
// measured spectrum as the file holds it, its quantity and unit and the
// meter's model.  message holds the lines tinta-rate gives the light on
// stderr (its problem, or its notes); page is empty when it cannot be rated.
struct EntryPage {
    std::optional<report::PageData> page;
    std::string message;
};
// choice: what --quantity, --unit and --illuminance say of lights whose
// files state no absolute quantity, as for rating.
[[nodiscard]] EntryPage pageOfEntry(const LightInput& light, const core::ObserverTables& tables,
                                    const core::LevelRatio& ratios, const std::string& date,
                                    const QuantityChoice& choice = {});

}  // namespace tinta::rate
