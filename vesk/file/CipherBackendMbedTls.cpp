// The web build's cipher primitives, on mbedtls. The desktop build compiles them too, so that its tests
// show both back ends write and read the same save files.
#include "vesk/file/CipherBackend.h"

#include <mbedtls/aes.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>

#include <sys/random.h>
#include <unistd.h>

namespace Vesk {

namespace {

bool Pbkdf2(std::string_view password, std::string_view salt, int iterations, std::uint8_t* out,
            std::size_t outSize) {
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    const mbedtls_md_info_t* sha1 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA1);
    bool ok = sha1 && mbedtls_md_setup(&md, sha1, 1) == 0 &&
              mbedtls_pkcs5_pbkdf2_hmac(&md, reinterpret_cast<const unsigned char*>(password.data()),
                                        password.size(), reinterpret_cast<const unsigned char*>(salt.data()),
                                        salt.size(), unsigned(iterations), std::uint32_t(outSize), out) == 0;
    mbedtls_md_free(&md);
    return ok;
}

bool Aes(bool encrypt, const std::uint8_t key[32], const std::uint8_t iv[16], const std::uint8_t* in,
         std::size_t size, std::uint8_t* out) {
    if (size % 16 != 0) return false;
    if (size == 0) return true;
    mbedtls_aes_context aes;
    mbedtls_aes_init(&aes);
    unsigned char chain[16];
    for (int i = 0; i < 16; ++i)
        chain[i] = iv[i];
    bool ok =
        (encrypt ? mbedtls_aes_setkey_enc(&aes, key, 256) : mbedtls_aes_setkey_dec(&aes, key, 256)) == 0 &&
        mbedtls_aes_crypt_cbc(&aes, encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT, size, chain, in,
                              out) == 0;
    mbedtls_aes_free(&aes);
    return ok;
}

bool Random(std::uint8_t* out, std::size_t size) {
    // getentropy() is the kernel's source on Linux and crypto.getRandomValues() under Emscripten.
    while (size > 0) {
        const std::size_t chunk = size < 256 ? size : 256;
        if (::getentropy(out, chunk) != 0) return false;
        out += chunk;
        size -= chunk;
    }
    return true;
}

} // namespace

const CipherBackend& MbedTlsCipherBackend() {
    static const CipherBackend b{"mbedtls", &Pbkdf2, &Aes, &Random};
    return b;
}

} // namespace Vesk
