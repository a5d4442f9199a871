// rate/runner.h
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tinta::rate {

// Exit statuses of tinta-rate.
inline constexpr int kAllRated = 0;
inline constexpr int kSomeFailed = 1;  // a light could not be read, rated or its gamut file written
inline constexpr int kUsageError = 2;  // also: the tables or the --luv folder cannot be used
inline constexpr int kOutputFailed = 3;  // the results (or the help) could not be written

// Removes the temporary files a killed run left in folder, where this run is
// about to write (files::removeStaleTemporaries), with a note on err when
// there were any.
void noteStaleTemporaries(const std::filesystem::path& folder, std::ostream& err);

// Runs tinta-rate with args (the command line without the program's name):
// results to out as they are ready, one line per failure (and per note) to
// err, both in input order, and a count of the lights on err during a long
// run when errIsTerminal.  Returns the exit status; kOutputFailed wins over
// kSomeFailed.
[[nodiscard]] int runRate(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err, bool errIsTerminal);

}  // namespace tinta::rate
