#include "vesk/file/Utf8.h"

#include <cstdint>

namespace Vesk {

namespace {

/// Length of the valid sequence starting at text[i], or 0 when it is not valid (bounds of the
/// second byte exclude overlong forms, surrogates and code points past U+10FFFF).
std::size_t ValidLength(std::string_view text, std::size_t i) {
    auto at = [&](std::size_t k) { return std::uint8_t(text[k]); };
    std::uint8_t b = at(i);
    if (b < 0x80) return 1;
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else
        return 0;
    if (i + len > text.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return len;
}

} // namespace

bool Utf8::IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = ValidLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Utf8::Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = ValidLength(text, i);
        if (n) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        out += "\xEF\xBF\xBD";
        ++i;
        // Continuation bytes that follow a bad lead byte belong to the same broken sequence.
        while (i < text.size() && (std::uint8_t(text[i]) & 0xC0) == 0x80 && ValidLength(text, i) == 0)
            ++i;
    }
    return out;
}

} // namespace Vesk
