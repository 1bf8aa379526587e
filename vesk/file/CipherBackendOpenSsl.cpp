// The desktop build's cipher primitives, on OpenSSL's libcrypto.
#include "vesk/file/CipherBackend.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace Vesk {

namespace {

bool Pbkdf2(std::string_view password, std::string_view salt, int iterations, std::uint8_t* out,
            std::size_t outSize) {
    return PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                             iterations, EVP_sha1(), int(outSize), out) == 1;
}

bool Aes(bool encrypt, const std::uint8_t key[32], const std::uint8_t iv[16], const std::uint8_t* in,
         std::size_t size, std::uint8_t* out) {
    // The smart pointer frees the context on every return below, the early failures included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx{EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free};
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return false;
    int n = 0, tail = 0;
    // Empty input skips the update, leaving n at 0, so the final call has nothing to flush and the
    // result is true.
    if (size && EVP_CipherUpdate(ctx.get(), out, &n, in, int(size)) != 1) return false;
    // With padding off, leftover bytes make this fail: 20 bytes in give 16 out and leave 4
    // buffered, so the caller gets false, not a short result.
    if (EVP_CipherFinal_ex(ctx.get(), out + n, &tail) != 1) return false;
    return std::size_t(n + tail) == size;
}

bool Random(std::uint8_t* out, std::size_t size) {
    return RAND_bytes(out, int(size)) == 1;
}

} // namespace

const CipherBackend& OpenSslCipherBackend() {
    // Built on the first call and alive until exit, so a pointer to it handed to Use stays valid.
    static const CipherBackend b{"openssl", &Pbkdf2, &Aes, &Random};
    return b;
}

} // namespace Vesk
