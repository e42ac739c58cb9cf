// SPDX-License-Identifier: GPL-2.0-or-later
// The one error type of the program: every failure carries the platform's
// user-visible text, already formatted, and ends the command that met it.
#pragma once

#include <stdexcept>
#include <string>

namespace tuilage {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text), text_(text) {}
    // The whole text; what() stops at a NUL byte a quoted field may hold.
    const std::string& message() const { return text_; }

private:
    std::string text_;
};

}  // namespace tuilage
