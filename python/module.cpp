// python/module.cpp
// The edge between Python and the core.  Arrays arrive here already in
// single precision and C order (the pure-Python side makes the one
// conversion); this file checks them, hands their memory to the core as
// spans with the GIL released, and turns every failure into a Python
// exception before it leaves.  Nothing below it sees a Python object.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/rating.h"
#include "python/rate_rows.h"
#include "rate/tables.h"

namespace py = pybind11;

namespace tinta::python {
namespace {

struct Tables {
    core::ObserverTables observer;
    core::LevelRatio ratios;
};

// Built once at import from the tables embedded in the program, the ones
// tinta-rate uses by default.
std::optional<Tables> g_tables;

using FloatArray = py::array_t<float, py::array::c_style>;

int threadCount(int threads) {
    return threads > 0 ? threads : std::max(1, int(std::thread::hardware_concurrency()));
}

std::string nonFiniteMessage(std::size_t position, std::size_t firstRow) {
    const std::size_t band = position % core::kBands;
    return "spectra[" + std::to_string(firstRow + position / core::kBands) + ", " +
           std::to_string(band) + "] (" + std::to_string(380 + 10 * band) +
           " nm) is not a finite single-precision number; NaN, infinity and magnitudes "
           "above 3.4e38 cannot be rated";
}

// The code points of a UTF-8 text; a byte that does not start a well-formed
// sequence becomes U+FFFD.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool wellFormed = (lead < 0x80 || lead >= 0xC2) && lead <= 0xF4 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            wellFormed = (byte(i + k) & 0xC0) == 0x80;
            point = (point << 6) | (byte(i + k) & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        wellFormed = wellFormed && point >= smallest[length] && point <= 0x10FFFF &&
                     (point < 0xD800 || point > 0xDFFF);
        points.push_back(wellFormed ? point : U'\uFFFD');
        i += wellFormed ? length : 1;
    }
    return points;
}

// A numpy str array of the texts, as wide as the longest.
py::array stringArray(const std::vector<std::string>& texts) {
    std::vector<std::vector<char32_t>> points(texts.size());
    std::size_t width = 1;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        points[i] = codePoints(texts[i]);
        width = std::max(width, points[i].size());
    }
    const std::vector<py::ssize_t> shape = {py::ssize_t(texts.size())};
    py::array array(py::dtype("U" + std::to_string(width)), shape);
    auto* out = static_cast<char32_t*>(array.mutable_data());
    std::fill_n(out, texts.size() * width, U'\0');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::copy(points[i].begin(), points[i].end(), out + i * width);
    }
    return array;
}

void checkShape(const FloatArray& array, int ndim, std::string_view what) {
    if (array.ndim() != ndim || array.shape(ndim - 1) != core::kBands) {
        throw py::value_error(std::string(what) + " must have " +
                              (ndim == 1 ? "39 values" : "39 values per row"));
    }
}

py::dict rate(const FloatArray& spectra, int threads, std::size_t firstRow) {
    checkShape(spectra, 2, "spectra");
    const auto count = std::size_t(spectra.shape(0));
    const std::span<const float> values(spectra.data(), count * core::kBands);

    std::vector<py::array_t<float>> outputs;
    std::vector<float*> buffers;
    for (const Column& column : columns()) {
        std::vector<py::ssize_t> shape = {py::ssize_t(count)};
        if (column.width > 1) shape.push_back(column.width);
        outputs.emplace_back(shape);
        buffers.push_back(outputs.back().mutable_data());
    }
    std::vector<std::string> errors(count);

    std::optional<std::size_t> bad;
    std::string failure;
    {
        const py::gil_scoped_release release;
        bad = firstNonFinite(values);
        try {
            if (!bad) rateRows(values, g_tables->observer, g_tables->ratios,
                               threadCount(threads), buffers, errors);
        } catch (const std::exception& e) {
            failure = std::string("the rating threads cannot be started: ") + e.what();
        }
    }
    if (bad) throw py::value_error(nonFiniteMessage(*bad, firstRow));
    if (!failure.empty()) throw std::runtime_error(failure);

    py::dict result;
    for (std::size_t c = 0; c < outputs.size(); ++c) {
        result[py::str(std::string(columns()[c].key))] = outputs[c];
    }
    result["error"] = stringArray(errors);
    return result;
}

py::list gamut(const FloatArray& spectrum) {
    checkShape(spectrum, 1, "spectrum");
    core::Spectrum light;
    std::copy_n(spectrum.data(), core::kBands, light.begin());
    if (const auto bad = firstNonFinite(light)) throw py::value_error(nonFiniteMessage(*bad, 0));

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
        const auto count = std::size_t(std::max<int16_t>(store.count[n], 0));
        py::array_t<int16_t> points({py::ssize_t(count), py::ssize_t(2)});
        int16_t* out = points.mutable_data();
        for (std::size_t k = 0; k < count; ++k) {
            out[2 * k] = store.GamutU[n][k];
            out[2 * k + 1] = store.GamutV[n][k];
        }
        levels.append(points);
    }
    return levels;
}

py::list columnList() {
    py::list list;
    for (const Column& column : columns()) {
        list.append(py::make_tuple(std::string(column.key), column.width));
    }
    return list;
}

}  // namespace
}  // namespace tinta::python

PYBIND11_MODULE(_core, module) {
    using namespace tinta;
    auto observer = rate::suppliedObserverTables();
    if (!observer.ok()) throw py::import_error(observer.error().message);
    python::g_tables = python::Tables{observer.value(), core::loadLevelRatios()};

    module.doc() = "The compiled part of tinta; use the functions of the package tinta.";
    module.def("rate", &python::rate, py::arg("spectra").noconvert(), py::arg("threads"),
               py::arg("first_row") = 0,
               "Rates (N, 39) C-ordered float32 spectra; returns a dict of arrays.");
    module.def("gamut", &python::gamut, py::arg("spectrum").noconvert(),
               "The boundary points of one light: a list of nine (n, 2) int16 arrays.");
    module.def("columns", &python::columnList,
               "The numeric outputs of rate as (key, values per light) pairs.");
}
