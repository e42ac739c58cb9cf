// The one error type of the program: every failure carries the platform's
// user-visible text, already formatted, and ends the command that met it.
#pragma once

#include <stdexcept>
#include <string>

namespace tuilage {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace tuilage
