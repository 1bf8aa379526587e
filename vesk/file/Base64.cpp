#include "vesk/file/Base64.h"

#include "vesk/file/SaveFileError.h"

#include <openssl/evp.h>

namespace Vesk {

namespace {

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
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), int(bytes.size()));
    out.resize(std::size_t(n));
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
    if (padding == 1 && (ValueOf(text[data - 1]) & 0x03) != 0)
        throw SaveFileError("Base64 padding leaves non-zero bits");
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    if (text.empty()) return out;
    int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0 || std::size_t(n) != out.size()) throw SaveFileError("Base64 text does not decode");
    out.resize(out.size() - padding);
    return out;
}

} // namespace Vesk
