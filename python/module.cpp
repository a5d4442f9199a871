// python/module.cpp
// The edge between Python and the core.  Arrays arrive here already in
// single precision and C order (the pure-Python side makes the one
// conversion); this file checks them, hands their memory to the core as
// spans with the GIL released, and turns every failure into a Python
// exception before it leaves.  Nothing below it sees a Python object.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/rating.h"
#include "core/spectral_quantity.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "files/today.h"
#include "python/file_rows.h"
#include "python/mix.h"
#include "python/rate_rows.h"
#include "python/read_lights.h"
#include "rate/batch.h"
#include "rate/gather.h"
#include "rate/measured_input.h"
#include "rate/parallel.h"
#include "rate/quantity_choice.h"
#include "rate/report/report_command.h"
#include "report/page.h"
#include "report/sections.h"

namespace py = pybind11;

namespace tinta::python {
namespace {

// Every rating reads these two by reference, also while the GIL is released. That needs no lock
// because nothing assigns them after the import.
struct Tables {
    core::ObserverTables observer;
    core::LevelRatio ratios;
};

// Built once at import from the tables embedded in the program, the ones
// tinta-rate uses by default.
std::optional<Tables> g_tables;

using FloatArray = py::array_t<float, py::array::c_style>;

int threadCount(int threads) { return rate::jobsOrEveryCore(threads); }

// The errors of a batch of count lights as a numpy object array: the message
// of each light that cannot be rated, the one empty str for every other, so
// that a batch with few failures costs a pointer per light and its messages.
py::array errorArray(std::size_t count, const std::vector<RowError>& errors) {
    const py::str empty("");
    py::array out = py::module_::import("numpy").attr("full")(py::ssize_t(count), empty,
                                                              py::arg("dtype") = py::dtype("O"));
    auto* const cells = static_cast<PyObject**>(out.mutable_data());
    for (const RowError& error : errors) {
        // A byte that is not well-formed UTF-8 (a file name, say) becomes U+FFFD.
        PyObject* message = PyUnicode_DecodeUTF8(error.message.data(),
                                                 py::ssize_t(error.message.size()), "replace");
        if (message == nullptr) throw py::error_already_set();
        Py_SETREF(cells[error.row], message);
    }
    return out;
}

// An object array of shape (count,) or (count, width) of the words, None
// where a view is empty; each distinct word is one str object.
py::array wordArray(std::size_t count, int width, const std::vector<std::string_view>& words) {
    std::vector<py::ssize_t> shape = {py::ssize_t(count)};
    if (width > 1) shape.push_back(width);
    py::array out = py::module_::import("numpy").attr("full")(shape, py::none(),
                                                              py::arg("dtype") = py::dtype("O"));
    auto* const cells = static_cast<PyObject**>(out.mutable_data());
    std::vector<std::pair<std::string_view, py::str>> made;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        auto found = std::find_if(made.begin(), made.end(),
                                  [&](const auto& entry) { return entry.first == words[i]; });
        if (found == made.end())
            found = made.insert(made.end(), {words[i], py::str(std::string(words[i]))});
        Py_SETREF(cells[i], found->second.inc_ref().ptr());
    }
    return out;
}

// The layout of the rows: 39-value records when wavelengths is None, else
// measured spectra at those wavelengths, which must be finite and ascend
// strictly (as the resampling rule needs) or ValueError says which is not.
RowLayout layoutOf(const std::optional<FloatArray>& wavelengths, bool metrics = false) {
    if (!wavelengths) return RowLayout{{}, metrics};
    const FloatArray& nm = *wavelengths;
    if (nm.ndim() != 1 || nm.shape(0) < 2) {
        throw py::value_error("wavelengths must be a 1-D array of at least two wavelengths in nm");
    }
    const std::span<const float> values(nm.data(), std::size_t(nm.shape(0)));
    if (const auto bad = firstNonFinite(values)) {
        throw py::value_error("wavelengths[" + std::to_string(*bad) +
                              "] is not a finite single-precision number");
    }
    const auto step = std::adjacent_find(values.begin(), values.end(), std::greater_equal<>());
    if (step != values.end()) {
        const auto at = std::to_string(step - values.begin());
        throw py::value_error(
            "wavelengths must ascend strictly in single precision, but "
            "wavelengths[" +
            at + "] is not below the next one");
    }
    return RowLayout{std::vector<double>(values.begin(), values.end()), metrics};
}

std::string nonFiniteMessage(std::size_t position, const RowLayout& layout, std::size_t firstRow) {
    const std::size_t column = position % layout.width();
    const float nm = layout.measured() ? static_cast<float>(layout.wavelengthNm[column])
                                       : float(380 + 10 * column);
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, nm).ptr;
    return "spectra[" + std::to_string(firstRow + position / layout.width()) + ", " +
           std::to_string(column) + "] (" + std::string(text, end) +
           " nm) is not a finite single-precision number; NaN, infinity and magnitudes "
           "above 3.4e38 cannot be rated";
}

// The number of dimensions is compared first because shape() throws its own index error for an
// axis the array does not have.
void checkWidth(const FloatArray& array, int ndim, std::size_t width, std::string_view what) {
    if (array.ndim() != ndim || std::size_t(array.shape(ndim - 1)) != width) {
        throw py::value_error(std::string(what) + " must have " + std::to_string(width) +
                              (ndim == 1 ? " values" : " values per row"));
    }
}

// The columns of columns(layout) that keys names, in the order asked; all of
// them when keys is not given.  ValueError names a key that is not one.
std::vector<std::size_t> wantedColumns(const std::vector<Column>& all,
                                       const std::optional<std::vector<std::string>>& keys,
                                       bool measured) {
    std::vector<std::size_t> wanted;
    if (!keys) {
        for (std::size_t c = 0; c < all.size(); ++c) wanted.push_back(c);
        return wanted;
    }
    for (const std::string& key : *keys) {
        if (key == "error") continue;
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const Column& column) { return column.key == key; });
        if (found == all.end()) {
            std::string known;
            for (const Column& column : all)
                known += std::string(known.empty() ? "" : ", ") += column.key;
            throw py::value_error("\"" + key + "\" is not a key of " +
                                  (measured ? "measured spectra" : "39-value records") +
                                  "; the keys are " + known + " and error");
        }
        const auto c = std::size_t(found - all.begin());
        if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
    }
    return wanted;
}

py::dict rate(const FloatArray& spectra, const std::optional<FloatArray>& wavelengths, bool metrics,
              int threads, std::size_t firstRow,
              const std::optional<std::vector<std::string>>& keys, std::string_view quantity,
              std::string_view unit, std::optional<double> illuminance) {
    RowLayout layout = layoutOf(wavelengths, metrics || keys.has_value());
    auto choice =
        rate::chooseQuantity(quantity, unit, illuminance, {"quantity=", "unit=", "illuminance="});
    if (!choice.ok()) throw py::value_error(choice.error().message);
    layout.quantity = choice.value();
    checkWidth(spectra, 2, layout.width(), "spectra");
    const auto count = std::size_t(spectra.shape(0));
    const std::span<const float> values(spectra.data(), count * layout.width());
    const std::vector<Column> outputColumns = columns(layout);
    const std::vector<std::size_t> wanted = wantedColumns(outputColumns, keys, layout.measured());

    std::vector<py::array_t<float>> outputs;
    std::vector<float*> buffers(outputColumns.size(), nullptr);
    std::vector<std::vector<std::string_view>> wordOutputs(outputColumns.size());
    std::vector<std::string_view*> wordBuffers(outputColumns.size(), nullptr);
    for (const std::size_t c : wanted) {
        std::vector<py::ssize_t> shape = {py::ssize_t(count)};
        if (outputColumns[c].width > 1) shape.push_back(outputColumns[c].width);
        if (outputColumns[c].words) {
            wordOutputs[c].resize(count * std::size_t(outputColumns[c].width));
            wordBuffers[c] = wordOutputs[c].data();
            outputs.emplace_back();
            continue;
        }
        outputs.emplace_back(shape);
        buffers[c] = outputs.back().mutable_data();
    }
    std::vector<RowError> errors;

    // Ctrl-C: the calling thread looks for signals while the workers rate;
    // one that raises (KeyboardInterrupt) stops them.
    bool interrupted = false;
    const auto stop = [&] {
        const py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() == 0) return false;
        interrupted = true;
        return true;
    };
    std::optional<std::size_t> bad;
    {
        const py::gil_scoped_release release;
        bad = firstNonFinite(values);
        if (!bad) {
            rateRows(values, layout, g_tables->observer, g_tables->ratios, threadCount(threads),
                     buffers, wordBuffers, errors, stop);
        }
    }
    if (interrupted) throw py::error_already_set();
    if (bad) throw py::value_error(nonFiniteMessage(*bad, layout, firstRow));

    py::dict result;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const Column& column = outputColumns[wanted[k]];
        result[py::str(std::string(column.key))] =
            column.words ? wordArray(count, column.width, wordOutputs[wanted[k]])
                         : py::array(outputs[k]);
    }
    result["error"] = errorArray(count, errors);
    return result;
}

// The 39-value records of measured spectra, by the one resampling rule.
py::array_t<float> records(const FloatArray& spectra, const FloatArray& wavelengths) {
    // The call wraps wavelengths in a temporary optional, but that shares the same numpy memory,
    // so the span in layout stays valid while the parameter lives.
    const RowLayout layout = layoutOf(wavelengths);
    checkWidth(spectra, 2, layout.width(), "spectra");
    const auto count = std::size_t(spectra.shape(0));
    py::array_t<float> out({py::ssize_t(count), py::ssize_t(core::kBands)});
    float* const to = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) {
        const core::Spectrum record =
            recordOf(layout.wavelengthNm, {spectra.data() + i * layout.width(), layout.width()});
        std::copy(record.begin(), record.end(), to + i * core::kBands);
    }
    return out;
}

// Unlike rate, this has one light to answer for, so a light that cannot be rated raises ValueError
// instead of filling an error column.
py::list gamut(const FloatArray& spectrum, const std::optional<FloatArray>& wavelengths) {
    const RowLayout layout = layoutOf(wavelengths);
    checkWidth(spectrum, 1, layout.width(), "spectrum");
    const std::span<const float> values(spectrum.data(), layout.width());
    if (const auto bad = firstNonFinite(values)) {
        throw py::value_error(nonFiniteMessage(*bad, layout, 0));
    }
    core::Spectrum light;
    if (layout.measured()) {
        light = recordOf(layout.wavelengthNm, values);
    } else {
        std::copy_n(values.begin(), core::kBands, light.begin());
    }

    // Declared outside the block so that the result, built without the GIL, is still there when
    // the Python objects are made from it.
    std::optional<core::Result<core::LightRating>> rating;
    {
        const py::gil_scoped_release release;
        rating.emplace(core::rateLight(light, g_tables->observer, g_tables->ratios));
    }
    if (!rating->ok()) {
        throw py::value_error("the light cannot be rated: " + rating->error().message);
    }
    const core::GamutStore& store = rating->value().store;
    py::list levels;
    for (int n = 0; n < core::kLevels; ++n) {
        // A negative count is taken as no points, so that level still gets its place in the list,
        // as a (0, 2) array.
        const auto count = std::size_t(std::max<int16_t>(store.count[n], 0));
        py::array_t<int16_t> points({py::ssize_t(count), py::ssize_t(2)});
        int16_t* out = points.mutable_data();
        for (std::size_t k = 0; k < count; ++k) {
            // Point k is row k of a C-ordered (count, 2) array: U at 2k and V at 2k + 1, so point
            // 3 fills elements 6 and 7.
            out[2 * k] = store.GamutU[n][k];
            out[2 * k + 1] = store.GamutV[n][k];
        }
        levels.append(points);
    }
    return levels;
}

// Copies the values, so the array owns its memory and outlives the vector.
py::array_t<float> floatArray(const std::vector<float>& values) {
    py::array_t<float> array(py::ssize_t(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// The names of the files of folder that tinta-rate rates, in its order, each
// decoded as os.fsdecode decodes it, so that a name that is not UTF-8 comes
// back as the same file's name.
py::list folderFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    {
        const py::gil_scoped_release release;
        names = files::listFolderFiles(folder);
    }
    py::list out;
    for (const std::string& name : names) {
        PyObject* text = PyUnicode_DecodeFSDefaultAndSize(name.data(), py::ssize_t(name.size()));
        if (text == nullptr) throw py::error_already_set();
        out.append(py::reinterpret_steal<py::str>(text));
    }
    return out;
}

// A str of UTF-8 text; a byte that is not well-formed UTF-8 (a file name,
// say) becomes U+FFFD.
py::str decoded(const std::string& text) {
    PyObject* made = PyUnicode_DecodeUTF8(text.data(), py::ssize_t(text.size()), "replace");
    if (made == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(made);
}

// The rows of tinta.dask.rate_files' frame for the files at paths, read on
// threads threads (0: every core): (name, file, error, notes), each an
// object array of a value per row, and the groups of rows rated together,
// [(wavelengths or None, quantity, rows, values)].  A file that cannot be
// read is one row, named as its path without the folder and extension; file
// is its path as given, None for a record.
py::tuple readRows(const py::list& paths, int threads) {
    std::vector<std::filesystem::path> files;
    files.reserve(paths.size());
    for (const py::handle path : paths) files.push_back(path.cast<std::filesystem::path>());
    FileRows read;
    {
        const py::gil_scoped_release release;
        read = readFileRows(files, threadCount(threads));
    }
    const auto count = py::ssize_t(read.rows.size());
    const py::object full = py::module_::import("numpy").attr("full");
    const py::module_ osPath = py::module_::import("os.path");
    const py::str empty("");
    py::array names = full(count, empty, py::arg("dtype") = py::dtype("O"));
    py::array sources = full(count, py::none(), py::arg("dtype") = py::dtype("O"));
    py::array errors = full(count, empty, py::arg("dtype") = py::dtype("O"));
    py::array notes = full(count, empty, py::arg("dtype") = py::dtype("O"));
    const auto set = [](py::array& array, std::size_t i, py::object value) {
        Py_SETREF(static_cast<PyObject**>(array.mutable_data())[i], value.release().ptr());
    };
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const FileRows::Row& row = read.rows[i];
        const py::object path = paths[row.file];
        set(names, i,
            row.unread ? osPath.attr("splitext")(osPath.attr("basename")(path))[py::int_(0)]
                       : py::object(decoded(row.name)));
        if (!row.record) set(sources, i, path);
        if (!row.error.empty()) set(errors, i, decoded(row.error));
        if (!row.notes.empty()) set(notes, i, decoded(row.notes));
    }
    py::list groups;
    for (const FileRows::Group& group : read.groups) {
        const py::object wavelengths = group.wavelengthNm.empty()
                                           ? py::object(py::none())
                                           : py::object(floatArray(group.wavelengthNm));
        py::array_t<std::int64_t> rows(py::ssize_t(group.rows.size()));
        std::copy(group.rows.begin(), group.rows.end(), rows.mutable_data());
        const auto width = py::ssize_t(group.values.size() / group.rows.size());
        FloatArray values({py::ssize_t(group.rows.size()), width});
        std::copy(group.values.begin(), group.values.end(), values.mutable_data());
        groups.append(py::make_tuple(wavelengths, std::string(core::quantityName(group.quantity)),
                                     rows, values));
    }
    return py::make_tuple(names, sources, errors, notes, groups);
}

// Whether each of paths is a folder (after links), looked at on every core.
std::vector<bool> areFolders(const std::vector<std::filesystem::path>& paths) {
    std::vector<char> folders(paths.size());
    {
        const py::gil_scoped_release release;
        rate::parallelFor(paths.size(), threadCount(0), 64, [&](std::size_t i) {
            std::error_code error;
            folders[i] = std::filesystem::is_directory(paths[i], error);
        });
    }
    return {folders.begin(), folders.end()};
}

// The (lights, notes) tuple of tinta.read of a file read.
py::tuple fileTuple(const ReadFile& file) {
    py::list lights;
    for (const ReadLight& light : file.lights) {
        const py::object wavelengths =
            light.wavelengthNm.empty()
                ? py::none()
                : py::object(floatArray({light.wavelengthNm.begin(), light.wavelengthNm.end()}));
        py::dict reported;
        for (const auto& [key, value] : light.reported) reported[py::str(key)] = value;
        const std::string_view unitText = core::siUnit(light.quantity);
        lights.append(py::make_tuple(
            light.name, wavelengths, floatArray(light.values),
            std::string(core::quantityName(light.quantity)),
            unitText.empty() ? py::object(py::none()) : py::object(py::str(std::string(unitText))),
            light.description, reported));
    }
    py::list notes;
    for (const std::string& note : file.notes) notes.append(note);
    return py::make_tuple(lights, notes);
}

py::tuple read(const std::filesystem::path& path) {
    std::optional<core::Result<ReadFile>> file;
    {
        const py::gil_scoped_release release;
        file.emplace(readLights(path));
    }
    if (!file->ok()) throw py::value_error(file->error().message);
    return fileTuple(file->value());
}

// The quantity and unit that quantity=, unit= and illuminance= give the rows
// (unit None for a relative light); ValueError when they are not usable.
py::tuple quantityOf(std::string_view quantity, std::string_view unit,
                     std::optional<double> illuminance) {
    auto choice =
        rate::chooseQuantity(quantity, unit, illuminance, {"quantity=", "unit=", "illuminance="});
    if (!choice.ok()) throw py::value_error(choice.error().message);
    const core::SpectralQuantity q = choice.value().unit.quantity;
    const std::string_view si = core::siUnit(q);
    return py::make_tuple(
        std::string(core::quantityName(q)),
        si.empty() ? py::object(py::none()) : py::object(py::str(std::string(si))));
}

py::list columnList(bool measured, bool metrics) {
    std::vector<double> wavelengths;
    if (measured) wavelengths = {380, 780};
    py::list list;
    for (const Column& column : columns(RowLayout{wavelengths, metrics})) {
        list.append(py::make_tuple(std::string(column.key), column.width));
    }
    return list;
}

// The CSV headings of each output of more than one value, as tinta-rate's
// CSV names them.
py::dict labelDict(bool measured, bool metrics) {
    std::vector<double> wavelengths;
    if (measured) wavelengths = {380, 780};
    py::dict labels;
    for (const Column& column : columns(RowLayout{wavelengths, metrics})) {
        if (column.width == 1) continue;
        py::list names;
        for (const std::string_view label : column.labels) names.append(std::string(label));
        labels[py::str(std::string(column.key))] = names;
    }
    return labels;
}

// The light of tinta.report: the one light of the file at source, or, with
// no source, values (39, or measured at wavelengths) named name.
rate::LightInput reportLight(const std::string& name, const std::optional<std::string>& source,
                             const std::optional<FloatArray>& values,
                             const std::optional<FloatArray>& wavelengths,
                             const std::string& quantity, const files::Readings& reported) {
    if (source) {
        std::vector<rate::LightInput> lights;
        {
            const py::gil_scoped_release release;
            rate::gatherLights(*source, lights);
        }
        if (lights.size() == 1 && lights[0].problem) {
            throw py::value_error(
                rate::outcomeMessage(lights[0], {{}, lights[0].problem, {}, false}));
        }
        if (lights.size() != 1) {
            throw py::value_error(*source + " holds " + std::to_string(lights.size()) +
                                  " lights; pass one of tinta.read(path) instead");
        }
        return std::move(lights[0]);
    }
    const RowLayout layout = layoutOf(wavelengths);
    checkWidth(*values, 1, layout.width(), "the light");
    const std::span<const float> samples(values->data(), layout.width());
    if (const auto bad = firstNonFinite(samples)) {
        throw py::value_error(nonFiniteMessage(*bad, layout, 0));
    }
    rate::LightInput light;
    light.name = name;
    if (layout.measured()) {
        files::MeasuredSpectrum spectrum;
        spectrum.name = name;
        spectrum.wavelengthNm = layout.wavelengthNm;
        spectrum.values.assign(samples.begin(), samples.end());
        const auto named = core::quantityNamed(quantity);
        if (!named)
            throw py::value_error("the light's quantity \"" + quantity +
                                  "\" is not one Tinta knows");
        spectrum.quantity = *named;
        spectrum.reported = reported;
        light.measured = rate::measuredInput(std::move(spectrum), "");
        light.spectrum = light.measured->bands;
    } else {
        std::copy_n(samples.begin(), core::kBands, light.spectrum.begin());
    }
    return light;
}

// Draws the page of one light into path (replacing a file there, whole or
// not at all), as tinta-rate report draws it; returns the notes tinta-rate
// gives the light.
std::string reportPage(const std::string& name, const std::optional<std::string>& source,
                       const std::optional<FloatArray>& values,
                       const std::optional<FloatArray>& wavelengths, const std::string& quantity,
                       const files::Readings& reported, const std::filesystem::path& path,
                       const std::string& format, const std::string& paper) {
    const auto pageFormat = report::parsePageFormat(format);
    if (!pageFormat) {
        throw py::value_error("format must be \"pdf\", \"svg\" or \"png\", not \"" + format + "\"");
    }
    const auto pagePaper = report::parsePaper(paper);
    if (!pagePaper) {
        throw py::value_error("paper must be \"a4\" or \"letter\", not \"" + paper + "\"");
    }
    const rate::LightInput light =
        reportLight(name, source, values, wavelengths, quantity, reported);
    rate::EntryPage entry;
    std::optional<core::Status> written;
    {
        const py::gil_scoped_release release;
        entry = rate::pageOfEntry(light, g_tables->observer, g_tables->ratios, files::todayUtc());
        if (entry.page)
            written.emplace(report::writePage(path, *entry.page, *pageFormat, *pagePaper));
    }
    if (!entry.page)
        throw py::value_error(entry.message.substr(0, entry.message.find_last_not_of('\n') + 1));
    if (!written->ok()) {
        PyErr_SetString(PyExc_OSError, written->error().message.c_str());
        throw py::error_already_set();
    }
    return entry.message;
}

// TM-30's colours of the 16 hue bins as the report draws them, "#rrggbb".
py::list hueBinColours() {
    py::list colours;
    for (int bin = 1; bin <= metrics::kHueBins; ++bin) {
        const report::Rgb rgb = report::binColour(bin);
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(rgb.r * 255)),
                      int(std::lround(rgb.g * 255)), int(std::lround(rgb.b * 255)));
        colours.append(std::string(text));
    }
    return colours;
}

}  // namespace
}  // namespace tinta::python

PYBIND11_MODULE(_core, module) {
    using namespace tinta;
    auto observer = files::suppliedObserverTables();
    if (!observer.ok()) throw py::import_error(observer.error().message);
    python::g_tables = python::Tables{observer.value(), core::loadLevelRatios()};

    module.doc() = "The compiled part of tinta; use the functions of the package tinta.";
    module.attr("__version__") = TINTA_VERSION;
    module.def("rate", &python::rate, py::arg("spectra").noconvert(),
               py::arg("wavelengths").noconvert().none(true), py::arg("metrics"),
               py::arg("threads"), py::arg("first_row") = 0, py::arg("keys") = py::none(),
               py::arg("quantity") = "", py::arg("unit") = "", py::arg("illuminance") = py::none(),
               "Rates C-ordered float32 spectra, (N, 39) or measured at wavelengths; returns a "
               "dict of arrays, only those of keys when given.");
    module.def("records", &python::records, py::arg("spectra").noconvert(),
               py::arg("wavelengths").noconvert(),
               "The (N, 39) records of C-ordered float32 measured spectra.");
    module.def("gamut", &python::gamut, py::arg("spectrum").noconvert(),
               py::arg("wavelengths").noconvert().none(true),
               "The boundary points of one light: a list of nine (n, 2) int16 arrays.");
    module.def(
        "read", &python::read, py::arg("path"),
        "The lights of a spectrum file: ([(name, wavelengths or None, values, quantity, unit "
        "or None, description, reported)], notes).");
    module.def("are_folders", &python::areFolders, py::arg("paths"),
               "Whether each path is a folder (after links), as os.path.isdir, on every core.");
    module.def("read_rows", &python::readRows, py::arg("paths"), py::arg("threads"),
               "The rows of tinta.dask.rate_files' frame for the files at paths, read on threads "
               "threads (0: every core): (name, file, error, notes, [(wavelengths, quantity, rows, "
               "values)]).");
    module.def("quantity", &python::quantityOf, py::arg("quantity"), py::arg("unit"),
               py::arg("illuminance").none(true),
               "(quantity, unit or None) of rows rated with these keywords.");
    module.def("report", &python::reportPage, py::arg("name"), py::arg("source").none(true),
               py::arg("values").noconvert().none(true),
               py::arg("wavelengths").noconvert().none(true), py::arg("quantity"),
               py::arg("reported"), py::arg("path"), py::arg("format"), py::arg("paper"),
               "Draws the page of one light into path.");
    module.def("columns", &python::columnList, py::arg("measured"), py::arg("metrics"),
               "The numeric outputs of rate as (key, values per light) pairs.");
    python::defineMix(module, python::g_tables->observer, python::g_tables->ratios);
    module.def("folder_files", &python::folderFiles, py::arg("folder"),
               "The names of the files of a folder that tinta-rate rates, in its order.");
    module.def("hue_bin_colours", &python::hueBinColours,
               "TM-30's colours of hue bins 1 ... 16 as the report draws them, \"#rrggbb\".");
    module.def("labels", &python::labelDict, py::arg("measured"), py::arg("metrics"),
               "The CSV headings of each output of more than one value: {key: [label, ...]}.");
}
