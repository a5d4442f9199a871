// core/result.h
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tinta::core {

// What went wrong, in words a user can act on: what failed, which file or
// value, and what to do next.
struct Error {
    std::string message;

    friend bool operator==(const Error&, const Error&) = default;
};

// A value or an error.  The core and file layers report every expected
// failure this way instead of throwing.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}  // NOLINT
    // A value-initialised value made in place, to be filled through value():
    // returning a large record this way copies nothing.
    explicit Result(std::in_place_t) : m_state(std::in_place_index<0>) {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    [[nodiscard]] T& value() & { return std::get<0>(m_state); }
    [[nodiscard]] const T& value() const& { return std::get<0>(m_state); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(m_state)); }

    // Only valid when !ok().
    [[nodiscard]] const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// A result that carries no value: success, or an error.
using Status = Result<std::monostate>;

// What is wrong with one light among many (a row of a table, a column, a
// distribution of a document) while the others go on: nothing, or the error.
using Problem = std::optional<Error>;

// The problem's message; empty when there is none.
[[nodiscard]] inline std::string_view messageOf(const Problem& problem) {
    return problem ? std::string_view(problem->message) : std::string_view();
}

[[nodiscard]] inline Status success() { return Status(std::monostate{}); }
[[nodiscard]] inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace tinta::core
