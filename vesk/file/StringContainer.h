#pragma once
#include <string>
#include <string_view>

namespace Vesk {

/// The save file's wrapper: one string object as the root of a binary serialization stream
/// (MS-NRBF): header record, string record with a 7-bit length prefix, end-of-message record.
class StringContainer {
public:
    /// Largest text a container may hold; anything longer is not a save file.
    static constexpr std::size_t maxTextBytes = 8u << 20;

    static std::string Write(std::string_view text);
    /// The text of a container that has exactly this layout; throws SaveFileError otherwise
    /// (short file, other records, a length past the end or over five bytes, trailing bytes).
    static std::string Read(std::string_view bytes);
};

} // namespace Vesk
