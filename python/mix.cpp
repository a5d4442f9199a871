// python/mix.cpp
#include "python/mix.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <tuple>

#include "core/display_format.h"
#include "core/resample.h"
#include "metrics/quality_metrics.h"
#include "mix/design.h"
#include "rate/columns.h"
#include "rate/mix_keys.h"
#include "rate/output.h"
#include "rate/parallel.h"

namespace py = pybind11;

namespace tinta::python {
namespace {

using FloatArray = py::array_t<float, py::array::c_style>;
using DoubleArray = py::array_t<double, py::array::c_style>;
// One channel as tinta.mix hands it over: name, values, wavelengths (None:
// a 39-value record).
using ChannelArgs = std::tuple<std::string, FloatArray, std::optional<DoubleArray>>;
// A limit: key, at least (else at most), bound.
using LimitArgs = std::tuple<std::string, bool, double>;

// Exposes the mix designer to Python as one function that takes plain arrays and returns a dict of
// arrays with one row per target. The arguments are first turned into a problem, channels and
// targets, and bad input raises ValueError before any design starts. The designs then run in
// parallel with the interpreter lock released, each writing its own slot. With the lock held
// again, the results and the rating columns are copied into NumPy arrays.
mix::Quantity quantity(const std::string& key) {
    auto found = rate::mixQuantity(key);
    if (!found) throw py::value_error(found.error().message);
    return std::move(found.value());
}

// A wavelength as the shortest text that reads back as it: 420, 412.5.
std::string shortest(double nm) {
    std::string text;
    // The value is narrowed to float first, so the text is the shortest one for the float, without
    // the digits a double would need.
    rate::appendShortest(text, float(nm));
    return text;
}

// Checks one channel and brings it to 1 nm. Without wavelengths it must be a record of
// core::kBands values; with them it is resampled, which needs ascending wavelengths that cover the
// required range. Messages count channels from 1.
mix::Channel channelOf(const ChannelArgs& args, std::size_t index) {
    const auto& [name, values, wavelengths] = args;
    const std::string number = "channel " + std::to_string(index + 1);
    // A channel already named "channel 2" in second place is not written as "channel 2 (channel
    // 2)".
    const std::string what = name == number ? number : number + " (" + name + ")";
    if (values.ndim() != 1) throw py::value_error(what + ": its values must be 1-D");
    const std::span<const float> v(values.data(), std::size_t(values.shape(0)));
    // NaN is caught by isfinite, since x < 0 is false for it.
    if (std::any_of(v.begin(), v.end(), [](float x) { return !std::isfinite(x) || x < 0; }))
        throw py::value_error(what + " holds a negative value or one that is not finite");
    mix::Channel channel;
    channel.name = name;
    if (!wavelengths) {
        if (v.size() != core::kBands)
            throw py::value_error(what + " has " + std::to_string(v.size()) +
                                  " values; without wavelengths a channel is a 39-value record");
        core::Spectrum bands{};
        std::copy(v.begin(), v.end(), bands.begin());
        channel.oneNm = metrics::oneNmFromBands(bands);
        return channel;
    }
    const DoubleArray& nm = *wavelengths;
    // The dimension is tested first, as shape(0) needs an array with at least one. Resampling
    // between points needs two or more of them, with one value for each wavelength.
    if (nm.ndim() != 1 || std::size_t(nm.shape(0)) != v.size() || v.size() < 2)
        throw py::value_error(what + " has " + std::to_string(v.size()) + " values for " +
                              std::to_string(nm.size()) +
                              " wavelengths; it cannot be resampled to 1 nm");
    const std::span<const double> w(nm.data(), v.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Strict order also refuses a repeated wavelength, which would leave an interval of zero
        // width: 400, 405, 405 fails at the third entry.
        if (!std::isfinite(w[i]) || (i > 0 && !(w[i] > w[i - 1])))
            throw py::value_error(what +
                                  ": its wavelengths must be finite and ascend strictly; "
                                  "it cannot be resampled to 1 nm");
    }
    // A wider measurement passes; only one that starts after the first required wavelength or ends
    // before the last is refused. The message gives the measured range, so the order check above
    // has to come first for front and back to be its ends.
    if (w.front() > metrics::kRenderingFirstNm || w.back() < metrics::kRenderingLastNm)
        throw py::value_error(what + " is measured over " + shortest(w.front()) + "-" +
                              shortest(w.back()) +
                              " nm only; a channel must span 400-700 nm, where the eye and the "
                              "test samples weigh most");
    channel.oneNm = core::resampleTo1nm(w, v);
    return channel;
}

// Objective and limits are shared by all targets, and duv applies to each CCT but not to xy. A row
// in the result follows the order of the targets: the xy white first, if given, then the CCTs as
// listed.
py::dict designMixes(const std::vector<ChannelArgs>& channelArgs,
                     const std::optional<std::vector<double>>& ccts, double duv,
                     const std::optional<std::array<double, 2>>& xy, const std::string& objective,
                     bool maximise, const std::vector<LimitArgs>& limits, std::uint64_t seed,
                     int threads, const core::ObserverTables& tables,
                     const core::LevelRatio& ratios) {
    mix::Problem problem;
    problem.objective = quantity(objective);
    problem.maximise = maximise;
    problem.seed = seed;
    for (const auto& [key, atLeast, bound] : limits)
        problem.limits.push_back({quantity(key), atLeast, bound});
    std::vector<mix::Channel> channels;
    for (std::size_t i = 0; i < channelArgs.size(); ++i)
        channels.push_back(channelOf(channelArgs[i], i));
    // The channels are moved into the designer here, so later code reads them back through
    // channels() and not from the local vector.
    auto designer = mix::Designer::make(std::move(channels), tables, ratios);
    if (!designer) throw py::value_error(designer.error().message);

    std::vector<mix::Target> targets;
    if (xy) {
        mix::Target target;
        target.xy = *xy;
        targets.push_back(target);
    }
    for (const double cct : ccts.value_or(std::vector<double>{})) {
        mix::Target target;
        target.cct = cct;
        target.duv = duv;
        targets.push_back(target);
    }
    // An absent list of CCTs and an empty one are treated alike, so both end here unless xy is
    // given.
    if (targets.empty()) throw py::value_error("give a target white: cct= or xy=");
    for (const mix::Target& target : targets)
        if (auto valid = mix::validateTarget(target); !valid)
            throw py::value_error(valid.error().message);

    // Sized before the threads start, so that each task can assign its own element without the
    // vector growing under the others.
    std::vector<mix::Mix> mixes(targets.size());
    {
        // Other Python threads can run during the search. Nothing inside this block may touch a
        // Python object; the tasks use only C++ values, and the lock is taken back at the closing
        // brace, before the arrays below are made.
        const py::gil_scoped_release unlocked;
        rate::parallelFor(targets.size(), threads, 1, [&](std::size_t t) {
            // Each task sets the target on its own copy, because problem is shared between the
            // threads; the objective, limits and seed stay the same for each target.
            mix::Problem one = problem;
            one.target = targets[t];
            mixes[t] = designer.value().design(one);
        });
    }

    const std::size_t count = mixes.size();
    const std::size_t n = designer.value().channels().size();
    py::dict out;
    DoubleArray target({count, std::size_t(2)});
    DoubleArray weights({count, n});
    py::array_t<bool> feasible{py::ssize_t(count)};
    py::array_t<std::int64_t> evaluations{py::ssize_t(count)};
    py::list names, failures, channelNames;
    for (const mix::Channel& channel : designer.value().channels())
        channelNames.append(channel.name);
    for (std::size_t t = 0; t < count; ++t) {
        const mix::Mix& m = mixes[t];
        // The two columns hold CCT and Duv or x and y, depending on the kind of target, so a
        // reader has to know which kind the row is.
        target.mutable_at(t, 0) = m.target.cct ? *m.target.cct : m.target.xy[0];
        target.mutable_at(t, 1) = m.target.cct ? m.target.duv : m.target.xy[1];
        for (std::size_t i = 0; i < n; ++i) weights.mutable_at(t, i) = m.weights[i];
        feasible.mutable_at(t) = m.feasible;
        evaluations.mutable_at(t) = m.evaluations;
        // A lone mix is named "mix". Among several, a CCT of 3000 gives "mix 3000K", while an xy
        // target stays "mix".
        names.append(count > 1 && m.target.cct
                         ? "mix " + core::formatDisplay(*m.target.cct, "0") + "K"
                         : std::string("mix"));
        failures.append(m.failure);
    }
    out["target"] = target;
    out["channels"] = py::tuple(channelNames);
    out["weights"] = weights;
    out["feasible"] = feasible;
    out["evaluations"] = evaluations;
    out["name"] = names;
    out["failure"] = failures;
    // Every number of tinta-rate --metrics for the mixes, through its columns.
    for (const rate::Column& column : rate::outputColumns(true)) {
        // Only columns with a numeric getter that belong to neither JSON nor text output alone can
        // become an array here.
        if (column.number == nullptr || column.jsonOnly || column.textOnly) continue;
        const std::size_t k = std::size_t(column.count);
        // A column with one number per light becomes a 1-D array of length count, and one with k
        // numbers a count x k table.
        FloatArray values(k == 1 ? std::vector<std::size_t>{count}
                                 : std::vector<std::size_t>{count, k});
        float* cells = values.mutable_data();
        for (std::size_t t = 0; t < count; ++t) {
            const rate::RatedLight light = rate::ratedLightOf(mixes[t].rating);
            // The row holds a pointer to light, so light has to live as long as the row is read.
            const rate::OutputRow row{"mix", &light};
            for (std::size_t i = 0; i < k; ++i)
                cells[t * k + i] =
                    column.number(row, int(i)).value_or(std::numeric_limits<float>::quiet_NaN());
        }
        out[py::str(std::string(column.key))] = values;
    }
    return out;
}

}  // namespace

// The function keeps references to tables and ratios, not copies, so both must outlive the
// module's use of it.
void defineMix(py::module_& module, const core::ObserverTables& tables,
               const core::LevelRatio& ratios) {
    module.def(
        "mix",
        [&tables, &ratios](const std::vector<ChannelArgs>& channels,
                           const std::optional<std::vector<double>>& ccts, double duv,
                           const std::optional<std::array<double, 2>>& xy,
                           const std::string& objective, bool maximise,
                           const std::vector<LimitArgs>& limits, std::uint64_t seed, int threads) {
            // A thread count of zero or less is raised to 1, so the work still runs.
            return designMixes(channels, ccts, duv, xy, objective, maximise, limits, seed,
                               std::max(threads, 1), tables, ratios);
        },
        py::arg("channels"), py::arg("ccts"), py::arg("duv"), py::arg("xy"), py::arg("objective"),
        py::arg("maximise"), py::arg("limits"), py::arg("seed"), py::arg("threads"),
        "The mix designer: channels [(name, float32 values, float64 wavelengths or None)], "
        "targets, objective key, limits [(key, at_least, bound)]; a dict of arrays per target.");
}

}  // namespace tinta::python
