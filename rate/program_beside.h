// rate/program_beside.h: another of Tinta's programs, started in place of
// the running one.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tinta::rate {

// The path of the program called name in the folder of the running
// executable (/proc/self/exe, links resolved, so a link to tinta-rate finds
// the programs beside the real one), or why that folder cannot be told.
[[nodiscard]] core::Result<std::filesystem::path> programBeside(std::string_view name);

// Replaces this process with program, given args after its name (its
// argv[0] is program's path); the output, the exit status and the
// environment are then program's.  Returns only when program cannot be
// started, with a message naming it and the system's reason.
[[nodiscard]] core::Status startInstead(const std::filesystem::path& program,
                                        const std::vector<std::string>& args);

// A subcommand that is a program of its own ("tinta-rate report" runs
// tinta-report): starts name, found beside this program, with args.  When
// it cannot be found or started, prints one line naming its path to err and
// returns kSomeFailed, as tinta-rate does when it has nothing to rate with.
[[nodiscard]] int runProgramBeside(std::string_view name, const std::vector<std::string>& args,
                                   std::ostream& err);

}  // namespace tinta::rate
