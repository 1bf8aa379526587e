#pragma once
#include <string>
#include <string_view>

namespace Vesk {

/// UTF-8 helpers for texts that come from files.
class Utf8 {
public:
    static bool IsValid(std::string_view text);
    /// The text with every maximal invalid sequence replaced by U+FFFD.
    static std::string Sanitize(std::string_view text);
};

} // namespace Vesk
