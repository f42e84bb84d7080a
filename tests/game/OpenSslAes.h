#pragma once
// OpenSSL's AES in ECB mode over whole blocks, without padding: the reference
// the game's block cipher, key derivation and file layouts are checked against.

#include <openssl/evp.h>

#include <cstddef>
#include <vector>

namespace gametest {

inline std::vector<unsigned char> opensslEcb(const unsigned char* key, int bits,
                                             const std::vector<unsigned char>& in, bool encrypt) {
    const EVP_CIPHER* cipher = bits == 128   ? EVP_aes_128_ecb()
                               : bits == 192 ? EVP_aes_192_ecb()
                                             : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<unsigned char> out(in.size() + 16);
    int n = 0;
    int tail = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

}  // namespace gametest
