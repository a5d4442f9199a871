// rate/mix_options.cpp
#include "rate/mix_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/number_grammar.h"

namespace tinta::rate {
namespace {

// Holds the help text of the mix command and parses its arguments into a MixOptions.
// parseMixOptions walks the pieces that splitArguments makes, with takesValue telling it which
// options carry a value, and applyOption converts each value into its field. A value is checked on
// its own as it is read, while rules between options wait until the loop is over, so the order of
// the options does not matter to them. The first error ends the parsing. Keys and limits stay as
// text here and are looked up by runMix.
constexpr std::string_view kMixHelp =
    R"(Usage: tinta-rate mix [options] CHANNELS...

Finds how much of each channel of a multi-channel light to drive so that the
mix reaches a target white with the best value of a key, under limits.  Every
light of every CHANNELS path (any file or folder tinta-rate rates) is a
channel, in order, 2 to 16 of them.  A mix is sum w_i S_i with w_i >= 0, rated
on its 1-nm spectrum as tinta-rate --metrics rates a measured light.

Target white (one of):
  --cct K            a correlated colour temperature, or a sweep FIRST:LAST:STEP
                     (2700:6500:100 gives a row per 100 K)
  --duv D            the Duv at that CCT (default 0)
  --cct-tolerance P  how far the CCT may lie off, in % of K (default 0.1)
  --duv-tolerance D  how far the Duv may lie off (default 0.0005)
  --xy X,Y           a CIE 1931 chromaticity instead
  --xy-tolerance D   its distance in x, y (default 0.0005)
What is best:
  --maximise KEY     the key to raise (default capacity); any number key of
                     tinta-rate --metrics --format json: capacity,
                     capacity_1nm, rf, rg, ra, r9, efficacy, melanopic_der ...
  --minimise KEY     the key to lower instead
  --require LIMIT    KEY>=VALUE or KEY<=VALUE, as often as needed
                     (--require "ra>=90" --require "r9>=50")
  --pareto A,B       the front of mixes where neither A nor B can rise
                     without the other falling, at one target, from the best
                     A to the best B; "-KEY" is a key to lower
                     (--pareto capacity,-melanopic_der)
  --seed N           other starting points for the search (default 0)
Output:
  --format F         text (default), csv or json: a row per target with the
                     target, the weights (the largest 1) and every column of
                     tinta-rate --metrics for the mix, named "mix" ("mix
                     3000K" in a sweep, "mix 1" ... on a front)
  --save DIR         also write the 1-nm spectrum of each mix that meets the
                     target and the limits into DIR (made when missing) as a
                     two-column file NAME.csv, "+" appended while a file of
                     that name is there (nothing is replaced)
  --jobs N           search on N threads (default: one per core); the answer
                     is the same for any N
  --help             show this text

Exit status: 0 every target was reached under the limits; 1 one was not ("no
mix of these channels reaches ..." on stderr, with the limit that fails and
how close the best mix came), or a --save file was not written; 2 a usage
error or a channel that cannot be used; 3 the output could not be written.
)";

// A name added here needs a branch in applyOption too, which returns success without doing
// anything for a name it does not know.
bool takesValue(std::string_view name) {
    static constexpr std::string_view kValued[] = {
        "--cct",      "--duv",          "--cct-tolerance", "--duv-tolerance",
        "--xy",       "--xy-tolerance", "--maximise",      "--maximize",
        "--minimise", "--minimize",     "--require",       "--pareto",
        "--seed",     "--format",       "--save",          "--jobs"};
    return std::find(std::begin(kValued), std::end(kValued), name) != std::end(kValued);
}

// Values are read as float, and a failure names both the option and the text, so callers can pass
// the error on as it is.
core::Result<float> number(std::string_view option, std::string_view text) {
    float value = 0;
    const core::NumberStatus status = core::parseNumber(text, value);
    if (status != core::NumberStatus::Number)
        return core::fail(std::string(option) + ": " + core::quoteToken(text) + " " +
                          std::string(core::numberProblem(status)));
    return value;
}

core::Result<std::vector<double>> parseCcts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        // For the last part colon is npos, and substr cuts the oversized length at the end of the
        // text. "2700:" therefore gives two parts, the second empty, and is refused by the count
        // below.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() != 1 && parts.size() != 3)
        return core::fail("--cct takes K or FIRST:LAST:STEP, not " + core::quoteToken(text));
    std::vector<float> values;
    for (const std::string_view part : parts) {
        auto value = number("--cct", part);
        if (!value) return value.error();
        values.push_back(value.value());
    }
    // FIRST and LAST must lie in this range, but STEP is a difference and is tested separately
    // below.
    const auto inRange = [](float k) { return k >= 1000 && k <= 25000; };
    if (!inRange(values[0]) || (parts.size() == 3 && !inRange(values[1])))
        return core::fail("--cct " + core::quoteToken(text) +
                          ": a target lies outside 1000 ... 25000 K");
    if (parts.size() == 1) return std::vector<double>{values[0]};
    // Written as a negation so that a STEP that is not a number would fail as well. FIRST equal to
    // LAST is allowed and gives one target.
    if (!(values[2] > 0) || values[1] < values[0])
        return core::fail("--cct " + core::quoteToken(text) +
                          ": a sweep needs FIRST <= LAST and a STEP above 0");
    std::vector<double> ccts;
    // The small addend keeps a quotient that rounding left just under a whole number from losing
    // its last target. 2700:6500:100 gives 38 steps and so 39 targets; 2700:3050:100 gives 3 and
    // ends at 3000, since LAST is included only when a step lands on it.
    const double steps = std::floor((double(values[1]) - values[0]) / values[2] + 1e-9);
    // Tested while still a double, because a tiny STEP can give a count too large for the int
    // conversion in the next line. The limit lets through at most 10001 targets.
    if (steps > 10000) return core::fail("--cct " + core::quoteToken(text) + ": too many targets");
    // Each target is computed from FIRST rather than from the one before, so rounding errors do
    // not add up along the sweep.
    for (int i = 0; i <= int(steps); ++i) ccts.push_back(double(values[0]) + i * double(values[2]));
    return ccts;
}

// An option given twice keeps its last value, except --require, which adds a limit each time.
core::Status applyOption(std::string_view name, std::string_view value, MixOptions& options) {
    // The field is written after the number has parsed, so a bad value leaves it as it was.
    const auto set = [&](std::optional<float>& target) -> core::Status {
        auto parsed = number(name, value);
        if (!parsed) return parsed.error();
        target = parsed.value();
        return core::success();
    };
    if (name == "--cct") {
        auto ccts = parseCcts(value);
        if (!ccts) return ccts.error();
        options.ccts = std::move(ccts.value());
    } else if (name == "--duv") {
        return set(options.duv);
    } else if (name == "--cct-tolerance") {
        return set(options.cctTolerance);
    } else if (name == "--duv-tolerance") {
        return set(options.duvTolerance);
    } else if (name == "--xy-tolerance") {
        return set(options.xyTolerance);
    } else if (name == "--xy") {
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos)
            return core::fail("--xy takes X,Y, not " + core::quoteToken(value));
        auto x = number(name, value.substr(0, comma));
        if (!x) return x.error();
        auto y = number(name, value.substr(comma + 1));
        if (!y) return y.error();
        // x, y and the remaining 1 - x - y must all be above 0: 0.31,0.33 passes, while 0.4,0.7
        // adds up to 1.1 and is refused.
        if (!(x.value() > 0 && y.value() > 0 && x.value() + y.value() < 1))
            return core::fail("--xy " + core::quoteToken(value) + " is not a chromaticity");
        options.xy = std::array<double, 2>{x.value(), y.value()};
    } else if (name == "--maximise" || name == "--maximize") {
        options.maximise = std::string(value);
    } else if (name == "--minimise" || name == "--minimize") {
        options.minimise = std::string(value);
    } else if (name == "--require") {
        options.requires_.emplace_back(value);
    } else if (name == "--pareto") {
        options.pareto = std::string(value);
    } else if (name == "--seed") {
        std::uint64_t seed = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        // The end must be reached as well, or "12a" would pass as 12. A minus sign fails because
        // the type is unsigned, and a number beyond 64 bits fails through ec.
        if (ec != std::errc() || end != value.data() + value.size())
            return core::fail("--seed takes a whole number, not " + core::quoteToken(value));
        options.seed = seed;
    } else if (name == "--format") {
        auto format = parseFormat(value);
        if (!format) return format.error();
        options.format = format.value();
    } else if (name == "--save") {
        options.save = std::filesystem::path(value);
    } else if (name == "--jobs") {
        auto jobs = parseJobs(value);
        if (!jobs) return jobs.error();
        options.jobs = jobs.value();
    }
    return core::success();
}

}  // namespace

std::string_view mixHelp() { return kMixHelp; }

core::Result<MixOptions> parseMixOptions(const std::vector<std::string>& args) {
    MixOptions options;
    for (const Argument& arg : splitArguments(args, takesValue)) {
        if (arg.kind == Argument::Kind::Path) {
            options.paths.emplace_back(arg.text);
        } else if (arg.kind == Argument::Kind::Valued) {
            // Refused here for all valued options at once, so applyOption is not handed an empty
            // value.
            if (arg.value.empty()) return core::fail(std::string(arg.text) + " needs a value");
            if (auto status = applyOption(arg.text, arg.value, options); !status) {
                return status.error();
            }
        } else if (arg.text == "--help" || arg.text == "-h") {
            options.help = true;
        } else {
            return core::fail("unknown option \"" + std::string(arg.text) + "\" for mix");
        }
    }
    // Help is returned before the rules below, so "mix --help" works without CHANNELS or a target.
    // The loop has run to its end by then, so an unknown option or a malformed value beside --help
    // is still an error.
    if (options.help) return options;
    if (options.paths.empty()) return core::fail("mix: no CHANNELS given");
    // The two sides are equal when neither target was given and also when both were, so this one
    // test refuses both cases.
    if (options.ccts.empty() == !options.xy)
        return core::fail("mix needs one target white: --cct K or --xy X,Y");
    // These would otherwise be dropped without a word, since runMix reads them for CCT targets
    // alone.
    if (options.xy && (options.duv || options.cctTolerance || options.duvTolerance))
        return core::fail("--duv and the CCT's tolerances go with --cct, not --xy");
    if (!options.xy && options.xyTolerance)
        return core::fail("--xy-tolerance goes with --xy, not --cct");
    // runMix takes --minimise first when both are set, so the conflict has to be caught here.
    if (options.maximise && options.minimise)
        return core::fail("give --maximise or --minimise, not both");
    if (options.pareto && (options.maximise || options.minimise))
        return core::fail("--pareto names its two keys; leave out --maximise and --minimise");
    // The number of targets counts, not the way they were written: 3000:3000:100 is one target and
    // passes. runMix relies on this when it takes the first target for the front.
    if (options.pareto && options.ccts.size() > 1)
        return core::fail("--pareto gives the front at one target, not a sweep");
    return options;
}

}  // namespace tinta::rate
