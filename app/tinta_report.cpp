// app/tinta_report.cpp: the start of "tinta-rate report", which tinta-rate
// runs in its place.  It is a program of its own because drawing the pages
// takes Cairo and Pango, whose libraries would otherwise load with every run
// of tinta-rate.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "rate/report/report_command.h"
#include "rate/runner.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        return tinta::rate::runReport(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    } catch (const std::exception& e) {
        // Out of memory or threads: nothing sensible is left to draw with.
        std::cerr << "tinta-rate: " << e.what() << '\n';
        return tinta::rate::kSomeFailed;
    }
}
