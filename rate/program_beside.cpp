// rate/program_beside.cpp
#include "rate/program_beside.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "rate/runner.h"

namespace tinta::rate {

// Finds a sibling executable and turns the current process into it. runProgramBeside chains the
// two steps, lookup then execv, and prints the error of whichever fails; control comes back to its
// caller only on failure.
core::Result<std::filesystem::path> programBeside(std::string_view name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return core::fail("the folder of this program cannot be told: /proc/self/exe: " +
                          error.message());
    }
    return self.parent_path() / name;
}

core::Status startInstead(const std::filesystem::path& program,
                          const std::vector<std::string>& args) {
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program.string());
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of words, so words must be complete before this and stay
    // unchanged until execv.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv.front(), argv.data());
    return core::fail("cannot start " + program.string() + ": " + std::strerror(errno));
}

int runProgramBeside(std::string_view name, const std::vector<std::string>& args,
                     std::ostream& err) {
    const core::Result<std::filesystem::path> program = programBeside(name);
    // Either branch leaves an error here, since a successful start never returns, so
    // started.error() can be read without a check.
    const core::Status started =
        program ? startInstead(program.value(), args) : core::Status(program.error());
    err << "tinta-rate: " << started.error().message << '\n';
    return kSomeFailed;
}

}  // namespace tinta::rate
