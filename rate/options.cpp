// rate/options.cpp
#include "rate/options.h"

#include <charconv>

#include "core/number_grammar.h"

namespace tinta::rate {
namespace {

// Turns the words of a command line into an Options value or an error message, and holds the help
// text. parseOptions drives it: splitArguments sorts the words into paths, flags and valued
// options, applyOption stores each valued option, and parseQuantity checks the three quantity
// words together at the end. Until then those words are string_views into the caller's args, so
// args must stay alive and unchanged while parsing runs. The first error ends the parse. The help
// is a raw string literal, so its text must not contain a closing parenthesis directly followed by
// a double quote.
constexpr std::string_view kHelp =
    R"(Usage: tinta-rate [--format text|csv|json] [--metrics] [--tables DIR] [--luv DIR] [--jobs N]
                  [--quantity Q] [--unit U] [--illuminance LUX] PATH...

Rates lights as the Tinta window does: chromaticity x, y and u', v' (un, vn),
luminous efficacy (lm/W), display colour (red, green, blue), the maximum
colour gamut area at L* = 10 ... 90, the colour-solid volume and the Color
Rendering Capacity.

Each PATH is
  a folder        each of its files, as a file (below), in name order;
                  subfolders, hidden files and the files Tinta writes
                  (*_Luv.txt, *.bmp, *.pdf, *.png, *.svg, and NAME.spdx
                  beside NAME.spd, which brings it) are passed over
  a file          told apart by its content, whatever its extension:
                  - a spectrum file: 39 numbers, one a line or comma-
                    separated, as the window stores them
                  - a table: per line a name and the 39 values at 380, 390,
                    ..., 760 nm, comma-separated, "." as the decimal mark (a
                    name may be in double quotes); a first line whose second
                    field is not a number, or whose fields after the first
                    are the wavelengths 380, 390, ..., 760, is a header; a
                    table without rows is an error.  A table of any size is
                    read in pieces, and results are written while it is read
                  - a measured spectrum at any step: two-column text, a
                    spectral table (wavelengths, then a column per light),
                    IES TM-27-14 XML, an UPRtek .xls or a Sekonic .csv
                    export; rated by its 10-nm band means, with capacity_1nm
                    from its 1-nm spectrum
                  A file with one light names it after the file without its
                  extension.
Only regular files are read (no pipes or devices); a file of 39 values may
hold at most 1 MiB, a table line at most 1 MiB, a file of one measured light
32 MiB; a spectral table of any size is read in blocks of its columns (a line
of it at most 16 MiB).  A value too small for single precision reads as 0; a light whose sums fall below single precision's
normal range has too little power and is not rated.

Options
  --format FORMAT  text (default): a table of fixed column widths with the
                   numbers as the window's report shows them (un and vn,
                   which it does not show, to four decimals), headings with
                   their units; names of up to 24 characters keep the
                   columns aligned, a longer one is cut there with "…".
                   csv: a header line and one line per light; a name has its
                   control characters replaced by "?" and a "'" put in front
                   when it begins with "=", "+", "-", "@", a tab or a CR, so
                   that a spreadsheet does not take it for a formula.
                   json: an array of objects.  csv and json give every
                   number with the digits that read back as the same
                   single-precision value
  --metrics        also the standard colour-quality metrics: CCT (K) and Duv
                   (Ohno 2013), CIE 13.3 Ra and R1 ... R14, CIE 224 / TM-30
                   Rf, Rg and the 16 hue bins' Rf,h, Rcs,h (%) and Rhs,h,
                   Rf,skin, the 99 samples' Rf,CES, TM-30-20 Annex E's
                   levels (P1-P3, V1-V3, F1-F3), and of CIE S 026 for the
                   s-, m-, l-cones, rhodopic and melanopic: the alpha-opic
                   irradiance (mW/m2) and EDI (lx) of an absolute light,
                   the ELR (mW/lm) and DER of any; text shows CCT, Duv, Ra,
                   R9, Rf, Rg, the Annex E levels and mel-EDI.  Of a
                   measured light's 1-nm spectrum, else of the 39 values as
                   point samples at 380 ... 760 nm.  Where a metric is
                   undefined (CCT outside 1000 ... 25000 K, |Duv| > 0.05)
                   it is empty (json: null) and a note on stderr says why;
                   the exit status stays 0
  --quantity Q     irradiance, radiance, flux or relative: what the values
                   of a light measure when its file does not say (an UPRtek
                   or Sekonic export, TM-27-14's SpectralQuantity and a
                   column header such as "Irradiance [mW/m2/nm]" say; any
                   other file is relative).  With --metrics an irradiance
                   gets illuminance (lx) and ppfd, a radiance luminance
                   (cd/m2), a flux luminous_flux (lm)
  --unit U         the unit of those values: W, mW, uW or µW per nm, per m2
                   or cm2 for an irradiance, also per sr for a radiance, as
                   W/m2/nm, mW/cm2/nm, W/sr/m2/nm, W/nm; implies its
                   quantity, and must fit --quantity (default: the SI unit)
  --illuminance LUX
                   take each light whose file does not say as an irradiance
                   scaled to this illuminance in lx
  --tables DIR     read xstimuli.txt, ystimuli.txt and zstimuli.txt from DIR
                   instead of the tables built into the program
  --luv DIR        also write each light's gamut file NAME_Luv.txt into DIR
                   (made when missing), as the window's Save does; an existing
                   file is left unchanged, also when another run writes the
                   same folder at the same time; "/", "\", "*", "?", "[", "]"
                   and control characters in a name become "_"
  --jobs N         rate on N threads (default: one per core); the output is
                   the same for any N
  --help           show this text

A light that cannot be read or rated gets one line on stderr, naming its file
(and line), and the others are still rated.

Exit status
  0  every light was rated (and its gamut file written)
  1  a light could not be read or rated, or its gamut file not written
  2  a usage error, or the tables or the --luv folder cannot be used
  3  the results (or this help) could not be written, e.g. the disk is full;
     the run stops

tinta-rate import [--into DIR] PATH... stores the lights as NAME.spd in
~/zzzzz (or DIR) for the window; "tinta-rate import --help" says more.
tinta-rate report [--into DIR] [--format pdf|svg|png] [--paper a4|letter]
[--one FILE.pdf] PATH... draws each light's page; "tinta-rate report --help"
says more.
tinta-rate mix --cct K [--require "KEY>=V"]... CHANNELS... finds the weights
of channels that reach a target white with the most capacity (or any key);
"tinta-rate mix --help" says more.
)";

// Tells splitArguments which names consume a value. It must stay in step with applyOption: a name
// handled there but missing here would be split as a flag, so "--name value" would be refused as
// unknown, and a name listed only here would reach applyOption's last branch and fail as unknown
// too.
bool takesValue(std::string_view name) {
    return name == "--format" || name == "--tables" || name == "--luv" || name == "--jobs" ||
           isQuantityOption(name);
}

}  // namespace

// Stores a view, not a copy, so the text behind value has to outlive this object. Nothing is
// checked here, and a repeated option simply overwrites the earlier word, so the last one counts.
// The false result lets applyOption go on to its own names.
bool QuantityWords::take(std::string_view name, std::string_view value) {
    if (name == "--quantity") {
        quantity = value;
    } else if (name == "--unit") {
        unit = value;
    } else if (name == "--illuminance") {
        illuminance = value;
    } else {
        return false;
    }
    return true;
}

// An empty word stands for an option that was not given. That works for parseOptions because it
// refuses empty values before they are stored, so "--illuminance=" ends in an error there instead
// of passing for an absent option here.
core::Result<QuantityChoice> parseQuantity(const QuantityWords& words) {
    // Stays without a value when no illuminance was given, which lets chooseQuantity tell "not
    // given" from any number, 0 included.
    std::optional<double> lux;
    if (!words.illuminance.empty()) {
        double value = 0;
        if (core::parseNumber(words.illuminance, value) != core::NumberStatus::Number) {
            return core::fail("--illuminance takes an illuminance in lx, not \"" +
                              std::string(words.illuminance) + "\"");
        }
        lux = value;
    }
    return chooseQuantity(words.quantity, words.unit, lux);
}

namespace {

// Applies one option that takes a value.
core::Status applyOption(std::string_view name, std::string_view value, Options& options,
                         QuantityWords& words) {
    // The quantity words are only collected at this point; a bad one is reported by parseQuantity
    // after the whole line has been read, so an error in a later option comes out first.
    if (words.take(name, value)) {
        return core::success();
    } else if (name == "--format") {
        auto format = parseFormat(value);
        if (!format.ok()) return format.error();
        options.format = format.value();
    } else if (name == "--jobs") {
        auto jobs = parseJobs(value);
        if (!jobs.ok()) return jobs.error();
        options.jobs = jobs.value();
    } else if (name == "--tables") {
        // The folder is taken as written; whether it exists or can be read is not looked at while
        // parsing.
        options.tables = std::filesystem::path(value);
    } else if (name == "--luv") {
        options.luv = std::filesystem::path(value);
    } else {
        return core::fail("unknown option \"" + std::string(name) + "\"");
    }
    return core::success();
}

}  // namespace

// The result starts from 0, which Options uses for one thread per core, but 0 itself is refused as
// a value: that default is reached only by leaving the option out.
core::Result<int> parseJobs(std::string_view value) {
    int jobs = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    // Three checks are needed because from_chars stops at the first character it cannot use and
    // still reports success. "4x" yields 4 with end before the "x", "abc" and a number too large
    // for int set ec, and "-2" parses whole but falls to jobs < 1. A leading blank or "+" is not
    // accepted by from_chars either.
    if (ec != std::errc() || end != value.data() + value.size() || jobs < 1) {
        return core::fail("--jobs takes a whole number of at least 1, not \"" + std::string(value) +
                          "\"");
    }
    return jobs;
}

std::string_view helpText() { return kHelp; }

// The match is exact, so "CSV" or "csv " is an error.
core::Result<Format> parseFormat(std::string_view value) {
    if (value == "text") return Format::Text;
    if (value == "csv") return Format::Csv;
    if (value == "json") return Format::Json;
    return core::fail("--format takes text, csv or json, not \"" + std::string(value) + "\"");
}

// The returned Arguments point into the strings of args, so they must not outlive it; passing a
// temporary vector and keeping the result would leave dangling views. No error is raised here:
// unknown names and missing values are passed on for the caller to judge.
std::vector<Argument> splitArguments(const std::vector<std::string>& args,
                                     bool (*takesValue)(std::string_view)) {
    std::vector<Argument> out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The order of these tests matters. Once options have ended, every word is a path, even a
        // second "--" or "--jobs". An empty word does not start with "-" and so is a path as well.
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            out.push_back({Argument::Kind::Path, arg, {}});
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (const std::size_t equals = arg.find('='); takesValue(arg.substr(0, equals))) {
            // Stays empty when the option is the last word, and is empty for "--luv=" too, so the
            // caller sees both as a missing value. Without "=", equals is npos and substr(0,
            // equals) is the whole word; with it, the split is at the first one, so "--luv=a=b"
            // has the value "a=b".
            std::string_view value;
            if (equals != std::string_view::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // Advancing i keeps the value from being read again as a word of its own: for
                // "--jobs 4 x.spd", i moves from 0 to 1 here and the loop goes on at "x.spd". The
                // next word is taken whatever it looks like, so "--format --metrics" gives the
                // value "--metrics", which parseFormat then refuses.
                value = args[++i];
            }
            out.push_back({Argument::Kind::Valued, arg.substr(0, equals), value});
        } else {
            // The word is kept whole, "=" included, so "--metrics=1" does not match "--metrics" in
            // parseOptions and is reported as unknown.
            out.push_back({Argument::Kind::Flag, arg, {}});
        }
    }
    return out;
}

core::Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options options;
    QuantityWords words;
    for (const Argument& arg : splitArguments(args, takesValue)) {
        if (arg.kind == Argument::Kind::Path) {
            options.paths.emplace_back(arg.text);
        } else if (arg.kind == Argument::Kind::Valued) {
            // Must come before applyOption, since an empty quantity word stored there would later
            // count as not given.
            if (arg.value.empty()) return core::fail(std::string(arg.text) + " needs a value");
            if (auto status = applyOption(arg.text, arg.value, options, words); !status.ok()) {
                return status.error();
            }
        } else if (arg.text == "--help" || arg.text == "-h") {
            // Does not stop the loop, so a wrong option before or after --help still makes the
            // parse fail.
            options.help = true;
        } else if (arg.text == "--metrics") {
            options.metrics = true;
        } else {
            return core::fail("unknown option \"" + std::string(arg.text) + "\"");
        }
    }
    // Runs after the loop because the three words are judged together and may come in any order,
    // "--unit" before "--quantity" for example. It runs even when none was given, so
    // options.quantity is always set from chooseQuantity's answer.
    auto quantity = parseQuantity(words);
    if (!quantity.ok()) return quantity.error();
    options.quantity = quantity.value();
    // Checked last, so a wrong option is reported in preference to a missing path.
    if (options.paths.empty() && !options.help) return core::fail("no PATH given");
    return options;
}

}  // namespace tinta::rate
