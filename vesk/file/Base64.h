#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk {

/// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    /// Strict decoding: the length must be a multiple of four, only the alphabet may appear, "=" only as
    /// one or two final characters, and the bits that padding leaves over must be zero. Anything else
    /// throws SaveFileError.
    static std::vector<std::uint8_t> Decode(std::string_view text);
};

} // namespace Vesk
