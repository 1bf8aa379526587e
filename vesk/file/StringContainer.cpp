/*
 * Wraps a text as the single string object of a binary serialization stream and unwraps it again.
 * Write puts out a fixed 22-byte prefix, the text length in groups of seven bits, the text and an
 * end byte. Read accepts just that layout and checks the sizes before it uses them, so a file
 * framed in another way ends in SaveFileError.
 */
#include "vesk/file/StringContainer.h"

#include "vesk/file/SaveFileError.h"

#include <cstdint>
#include <cstring>

namespace Vesk {

namespace {

constexpr std::uint8_t serializedStreamHeader = 0x00;
constexpr std::uint8_t binaryObjectString = 0x06;
constexpr std::uint8_t messageEnd = 0x0B;
constexpr std::int32_t rootId = 1;
constexpr std::int32_t noHeaders = -1;
constexpr std::int32_t majorVersion = 1;
constexpr std::int32_t minorVersion = 0;
constexpr std::size_t prefixSize = 22; // header record (17 bytes) + string record type and object id

// Least significant byte first, whatever the byte order of the machine; -1 becomes four 0xFF
// bytes.
void PutInt32(std::string& out, std::int32_t v) {
    auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(char((u >> (8 * i)) & 0xFF));
}

// Does no bounds check: four bytes must exist from the given offset. The cast to an unsigned byte
// keeps values of 0x80 and up from spreading their sign bit.
std::int32_t GetInt32(std::string_view bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return std::int32_t(u);
}

} // namespace

std::string StringContainer::Write(std::string_view text) {
    if (text.size() > maxTextBytes) throw SaveFileError("text too long for a save file");
    std::string out;
    out.reserve(prefixSize + 5 + text.size() + 1);
    out.push_back(char(serializedStreamHeader));
    PutInt32(out, rootId);
    PutInt32(out, noHeaders);
    PutInt32(out, majorVersion);
    PutInt32(out, minorVersion);
    out.push_back(char(binaryObjectString));
    PutInt32(out, rootId);
    auto n = std::uint32_t(text.size());
    // Low seven bits first, with the high bit set while more follow: 300 becomes 0xAC 0x02. The
    // body runs once even for an empty text, which gets a single 0 byte.
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(char(b));
    } while (n);
    out.append(text);
    out.push_back(char(messageEnd));
    return out;
}

std::string StringContainer::Read(std::string_view bytes) {
    // The shortest container is the prefix, one length byte and the end byte, 24 in all. This also
    // covers the fixed offsets read below.
    if (bytes.size() < prefixSize + 2) throw SaveFileError("file too short for a save container");
    if (std::uint8_t(bytes[0]) != serializedStreamHeader) throw SaveFileError("no serialization header");
    const std::int32_t root = GetInt32(bytes, 1);
    if (root != rootId || GetInt32(bytes, 5) != noHeaders || GetInt32(bytes, 9) != majorVersion ||
        GetInt32(bytes, 13) != minorVersion)
        throw SaveFileError("unexpected serialization header");
    if (std::uint8_t(bytes[17]) != binaryObjectString) throw SaveFileError("root record is not a string");
    if (GetInt32(bytes, 18) != root) throw SaveFileError("string record is not the root object");

    std::size_t at = prefixSize;
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Five groups use the shifts 0 to 28; a sixth would start at 35.
        if (shift >= 35) throw SaveFileError("string length prefix longer than five bytes");
        if (at >= bytes.size()) throw SaveFileError("string length prefix runs past the end");
        std::uint8_t b = std::uint8_t(bytes[at++]);
        length |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (length > maxTextBytes) throw SaveFileError("string length larger than any save file");
    // Equality is refused too, since one byte must remain for the end record. The offset is not
    // past the size here, so the subtraction cannot wrap.
    if (length >= bytes.size() - at) throw SaveFileError("string length larger than the file");
    std::string text(bytes.substr(at, std::size_t(length)));
    at += std::size_t(length);
    if (std::uint8_t(bytes[at]) != messageEnd) throw SaveFileError("no end-of-message record");
    if (at + 1 != bytes.size()) throw SaveFileError("bytes after the end-of-message record");
    return text;
}

} // namespace Vesk
