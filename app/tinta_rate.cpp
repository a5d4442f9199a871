// app/tinta_rate.cpp: the batch rater's start.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "rate/heap.h"
#include "rate/import.h"
#include "rate/mix_command.h"
#include "rate/program_beside.h"
#include "rate/runner.h"

// Chooses a subcommand by the first argument: "import", "mix" and "report" get the arguments after
// that word, and anything else, an empty command line included, goes whole to runRate. What the
// chosen runner returns is the exit status; an exception that reaches main becomes one line on
// stderr and kSomeFailed.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    tinta::rate::keepFreedMemory();
    try {
        // With argc 0 the range is empty; skipping a program name that isn't there would put its
        // start past its end.
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (!args.empty() && args.front() == "import") {
            const char* home = std::getenv("HOME");
            // getenv gives null when HOME is unset, so an empty string is passed instead.
            return tinta::rate::runImport({args.begin() + 1, args.end()}, std::cout, std::cerr,
                                          home != nullptr ? home : "");
        }
        if (!args.empty() && args.front() == "mix") {
            return tinta::rate::runMix({args.begin() + 1, args.end()}, std::cout, std::cerr,
                                       isatty(STDERR_FILENO) == 1);
        }
        if (!args.empty() && args.front() == "report") {
            // The pages are drawn by a program of their own (app/tinta_report.cpp).
            return tinta::rate::runProgramBeside("tinta-report", {args.begin() + 1, args.end()},
                                                 std::cerr);
        }
        return tinta::rate::runRate(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    } catch (const std::exception& e) {
        // Out of memory or threads: nothing sensible is left to rate with.
        std::cerr << "tinta-rate: " << e.what() << '\n';
        return tinta::rate::kSomeFailed;
    }
}
