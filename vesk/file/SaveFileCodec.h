#pragma once
#include <string>
#include <string_view>

namespace Vesk {

/// A save file's bytes from a record's JSON text and back: the enciphered text inside the container.
class SaveFileCodec {
public:
    /// Largest file that can hold a record (a container of the Base64 of the largest record text).
    static std::size_t MaxFileBytes();
    static std::string Encode(std::string_view json);
    /// The JSON text; throws SaveFileError when the container, the Base64 or the cipher is not valid.
    static std::string Decode(std::string_view fileBytes);
};

} // namespace Vesk
