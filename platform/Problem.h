#pragma once

#include <ostream>
#include <string>
#include <utility>

// Why something failed, in one line that a front end prints after the program's name; none
// when it did not. Every function that can fail returns one, and since the type is nodiscard a
// caller that drops it does not compile (-Werror): a reason is handed up, said, or let go on
// purpose with a comment saying why.
class [[nodiscard]] Problem {
public:
    Problem() = default;
    // Implicit, so that a function that fails says `return "why";`; an empty reason is none.
    Problem(std::string reason) : reason_(std::move(reason)) {}
    Problem(const char* reason) : reason_(reason) {}
    // With the system's error number, for callers that answer some of them in their own way
    // (a reader gone away, a full disk).
    Problem(std::string reason, int error) : reason_(std::move(reason)), error_(error) {}

    // True when it failed.
    explicit operator bool() const { return !reason_.empty(); }
    const std::string& text() const { return reason_; }
    // errno as the system set it when the failure was the system's, else 0.
    int error() const { return error_; }

private:
    std::string reason_;
    int error_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Problem& problem) {
    return out << problem.text();
}
