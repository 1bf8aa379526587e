/*
 * Turns save text into Base64 cipher text and back. Encrypt pads, enciphers and encodes; Decrypt
 * undoes these in reverse order. Both go through RunCipher, which derives the key anew on each
 * call from the shared static settings, so a change to them takes effect at the next call.
 */
#include "vesk/file/Cryptography.h"

#include "vesk/file/Base64.h"
#include "vesk/file/CipherBackend.h"
#include "vesk/file/SaveFileError.h"
#include "vesk/file/Utf8.h"

#include <memory>
#include <vector>

namespace Vesk {

namespace {

constexpr std::size_t block = 16;

std::vector<std::uint8_t> RunCipher(bool encrypt, const std::uint8_t* data, std::size_t size) {
    if (!Cryptography::IsConfigured()) throw SaveFileError("cipher settings are not loaded");
    const Cryptography::Key key = Cryptography::DeriveKey();
    auto iv = reinterpret_cast<const std::uint8_t*>(Cryptography::viKey.data());
    std::vector<std::uint8_t> out(size);
    if (!CipherBackend::Current().aes256Cbc(encrypt, key.data(), iv, data, size, out.data()))
        throw SaveFileError("cipher failed");
    return out;
}

} // namespace

bool Cryptography::IsConfigured() {
    // The back end reads 16 bytes through a bare pointer to viKey, so a shorter one must be
    // stopped here.
    return !passwordHash.empty() && !saltKey.empty() && viKey.size() == block;
}

Cryptography::Key Cryptography::DeriveKey() {
    Key key{};
    if (!CipherBackend::Current().pbkdf2Sha1(passwordHash, saltKey, iterations, key.data(), key.size()))
        throw SaveFileError("key derivation failed");
    return key;
}

std::string Cryptography::Encrypt(std::string_view input) {
    // Zero padding: extend to the next whole block; a whole number of blocks gets nothing added.
    std::vector<std::uint8_t> plain(input.begin(), input.end());
    // 5 bytes grow to 16, 16 stay 16, and 0 stay 0.
    plain.resize((plain.size() + block - 1) / block * block, 0);
    return Base64::Encode(RunCipher(true, plain.data(), plain.size()));
}

std::string Cryptography::Decrypt(std::string_view encryptedText) {
    std::vector<std::uint8_t> cipher = Base64::Decode(encryptedText);
    if (cipher.size() % block != 0) throw SaveFileError("cipher text is not a whole number of blocks");
    std::vector<std::uint8_t> plain = RunCipher(false, cipher.data(), cipher.size());
    std::string text =
        Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    // Padding zeros cannot be told from zeros that ended the input, so both are removed.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

} // namespace Vesk
