// tests/report/poppler.h: the text and the page sizes of a PDF, by
// poppler-utils' pdftotext and pdfinfo, for the tests of the light's page.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace tinta::report::test_support {

// What command prints on stdout, or nothing when it cannot run or fails.
inline std::optional<std::string> commandOutput(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return text;
}

inline bool havePoppler() {
    return commandOutput("command -v pdfinfo").has_value() &&
           commandOutput("command -v pdftotext").has_value();
}

inline std::string quoted(const std::filesystem::path& path) {
    std::string text = "'";
    for (const char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// pdftotext's text of the PDF at path, in reading order with its layout.
inline std::optional<std::string> pdfText(const std::filesystem::path& path) {
    return commandOutput("pdftotext -layout " + quoted(path) + " -");
}

// pdfinfo's report, "Pages: 3", "Page size: 595.276 x 841.89 pts (A4)" ...
inline std::optional<std::string> pdfInfo(const std::filesystem::path& path) {
    return commandOutput("pdfinfo " + quoted(path));
}

}  // namespace tinta::report::test_support
