#pragma once
// The three primitives under the save files' cipher, behind one small table so that the desktop build
// (OpenSSL) and the web build (mbedtls) run the same save code. Both produce the same bytes; the tests
// run the save code under each and read one's output with the other.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vesk {

struct CipherBackend {
    const char* name;
    /// PBKDF2-HMAC-SHA1 of password and salt into out[0, outSize). False on failure.
    bool (*pbkdf2Sha1)(std::string_view password, std::string_view salt, int iterations, std::uint8_t* out,
                       std::size_t outSize);
    /// AES-256-CBC without padding over size bytes (a whole number of blocks) into out. False on failure.
    bool (*aes256Cbc)(bool encrypt, const std::uint8_t key[32], const std::uint8_t iv[16],
                      const std::uint8_t* in, std::size_t size, std::uint8_t* out);
    /// size bytes from the system's cryptographic random source. False on failure.
    bool (*randomBytes)(std::uint8_t* out, std::size_t size);

    /// The back end this build uses unless a test picks another.
    static const CipherBackend& Default();
    /// The back end in use.
    static const CipherBackend& Current();
    /// Picks the back end for the save code (tests); null goes back to the default.
    static void Use(const CipherBackend* backend);
};

#ifndef __EMSCRIPTEN__
const CipherBackend& OpenSslCipherBackend();
#endif
const CipherBackend& MbedTlsCipherBackend();

} // namespace Vesk
