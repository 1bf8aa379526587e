/*
 * Converts between bytes and padded Base64 text, three bytes to four characters. Encode accepts
 * any bytes; Decode validates the whole text first and throws SaveFileError on a bad length,
 * character or padding, so its conversion loop needs no error handling.
 */
#include "vesk/file/Base64.h"

#include "vesk/file/SaveFileError.h"

namespace Vesk {

namespace {

// The inverse of the alphabet in Encode. '=' gives -1 too, so padding anywhere but at the end is
// rejected.
int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    // Rounds up to whole groups: 4 bytes make 2 groups, hence 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t o = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes of the last group count as zero. The single byte 0x4D splits into 19 and
        // 16, giving "TQ==".
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 |
                                    (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        out[o++] = alphabet[group >> 18 & 63];
        out[o++] = alphabet[group >> 12 & 63];
        out[o++] = left > 1 ? alphabet[group >> 6 & 63] : '=';
        out[o++] = left > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw SaveFileError("Base64 text length is not a multiple of 4");
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t data = text.size() - padding;
    for (std::size_t i = 0; i < data; ++i)
        if (ValueOf(text[i]) < 0) throw SaveFileError("character outside the Base64 alphabet");
    // The decoder below reads whole groups of four; a padded group must not carry stray bits.
    if (padding == 2 && (ValueOf(text[data - 1]) & 0x0F) != 0)
        throw SaveFileError("Base64 padding leaves non-zero bits");
    // Three characters carry 18 bits for two bytes, leaving 2 bits over; with two padding
    // characters, 12 bits carry one byte and leave 4.
    if (padding == 1 && (ValueOf(text[data - 1]) & 0x03) != 0)
        throw SaveFileError("Base64 padding leaves non-zero bits");
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    if (text.empty()) return out;
    // Every character of the data part is checked above; padding counts as zero bits.
    std::size_t o = 0;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k)
            group = group << 6 | std::uint32_t(i + k < data ? ValueOf(text[i + k]) : 0);
        // The casts keep the low 8 bits of each shifted value.
        out[o++] = std::uint8_t(group >> 16);
        out[o++] = std::uint8_t(group >> 8);
        out[o++] = std::uint8_t(group);
    }
    // Each padding character stands for one byte too many: "TQ==" decodes to three bytes and keeps
    // one.
    out.resize(out.size() - padding);
    return out;
}

} // namespace Vesk
