#pragma once
#include <stdexcept>
#include <string>

namespace Vesk {

/// Thrown by the text helpers for a malformed format string or a number no formatter covers.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Vesk
