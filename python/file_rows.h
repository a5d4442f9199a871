// python/file_rows.h
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/spectral_quantity.h"

namespace tinta::python {

// The lights of several files laid out as rows of one table, as
// tinta.dask.rate_files gives them: each file's lights in its order, then a
// row for each light the reader left out, and one row for a file that cannot
// be read.
struct FileRows {
    struct Row {
        std::size_t file = 0;  // index into the paths
        bool unread = false;   // the row of a file that cannot be read, named after it
        bool record = false;   // a 39-value record, which has no file of its own wavelengths
        std::string name;      // the light's name; empty for a file that cannot be read
        std::string error;     // why the light or file cannot be rated, or empty
        std::string notes;     // the reader's remarks on the light, joined by "; "
    };
    // The lights of one set of wavelengths (none: records) and one quantity,
    // rated together, in the order each first appears.
    struct Group {
        std::vector<float> wavelengthNm;  // as tinta.rate takes them; empty for records
        core::SpectralQuantity quantity = core::SpectralQuantity::Relative;
        std::vector<std::size_t> rows;
        std::vector<float> values;  // rows.size() x width, row by row
    };
    std::vector<Row> rows;
    std::vector<Group> groups;
};

// The rows of the files at paths, read on up to jobs threads (see
// readLightsOf).
[[nodiscard]] FileRows readFileRows(const std::vector<std::filesystem::path>& paths, int jobs);

}  // namespace tinta::python
