#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vesk {

/// The save files' cipher: AES-256-CBC with zero padding under a PBKDF2-HMAC-SHA1 key, as Base64 text.
/// The three settings are given at start-up (see CipherSettings) and never live in the code.
class Cryptography {
public:
    static inline std::string passwordHash; ///< UTF-8 password of the key derivation
    static inline std::string saltKey;      ///< ASCII salt of the key derivation
    static inline std::string viKey;        ///< ASCII initialisation vector, 16 bytes

    static constexpr int iterations = 1000;
    using Key = std::array<std::uint8_t, 32>;

    /// True once the three settings hold values of a usable form.
    static bool IsConfigured();
    /// PBKDF2-HMAC-SHA1 of passwordHash and saltKey, 1000 iterations, 32 bytes.
    static Key DeriveKey();
    /// Base64 of the AES-256-CBC encipherment of the UTF-8 input, zero-padded to whole blocks.
    static std::string Encrypt(std::string_view input);
    /// Inverse of Encrypt. Throws SaveFileError when the text is not strict Base64 or the cipher is not a
    /// whole number of blocks. Invalid UTF-8 in the result becomes U+FFFD; trailing U+0000 are removed.
    static std::string Decrypt(std::string_view encryptedText);
};

} // namespace Vesk
