#include "vesk/file/Cryptography.h"

#include "vesk/file/Base64.h"
#include "vesk/file/SaveFileError.h"
#include "vesk/file/Utf8.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace Vesk {

namespace {

constexpr std::size_t block = 16;

struct CipherContext {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx{EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free};
};

std::vector<std::uint8_t> RunCipher(bool encrypt, const std::uint8_t* data, std::size_t size) {
    if (!Cryptography::IsConfigured()) throw SaveFileError("cipher settings are not loaded");
    const Cryptography::Key key = Cryptography::DeriveKey();
    CipherContext c;
    if (!c.ctx) throw SaveFileError("cipher context could not be created");
    auto iv = reinterpret_cast<const unsigned char*>(Cryptography::viKey.data());
    if (EVP_CipherInit_ex(c.ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(c.ctx.get(), 0) != 1)
        throw SaveFileError("cipher could not be initialised");
    std::vector<std::uint8_t> out(size + block);
    int n = 0, tail = 0;
    if (size && EVP_CipherUpdate(c.ctx.get(), out.data(), &n, data, int(size)) != 1)
        throw SaveFileError("cipher failed");
    if (EVP_CipherFinal_ex(c.ctx.get(), out.data() + n, &tail) != 1) throw SaveFileError("cipher failed");
    out.resize(std::size_t(n + tail));
    return out;
}

} // namespace

bool Cryptography::IsConfigured() {
    return !passwordHash.empty() && !saltKey.empty() && viKey.size() == block;
}

Cryptography::Key Cryptography::DeriveKey() {
    Key key{};
    if (PKCS5_PBKDF2_HMAC(passwordHash.data(), int(passwordHash.size()),
                          reinterpret_cast<const unsigned char*>(saltKey.data()), int(saltKey.size()),
                          iterations, EVP_sha1(), int(key.size()), key.data()) != 1)
        throw SaveFileError("key derivation failed");
    return key;
}

std::string Cryptography::Encrypt(std::string_view input) {
    // Zero padding: extend to the next whole block; a whole number of blocks gets nothing added.
    std::vector<std::uint8_t> plain(input.begin(), input.end());
    plain.resize((plain.size() + block - 1) / block * block, 0);
    return Base64::Encode(RunCipher(true, plain.data(), plain.size()));
}

std::string Cryptography::Decrypt(std::string_view encryptedText) {
    std::vector<std::uint8_t> cipher = Base64::Decode(encryptedText);
    if (cipher.size() % block != 0) throw SaveFileError("cipher text is not a whole number of blocks");
    std::vector<std::uint8_t> plain = RunCipher(false, cipher.data(), cipher.size());
    std::string text =
        Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

} // namespace Vesk
