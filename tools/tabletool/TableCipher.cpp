/*
 * Frames a text into whole 16-byte blocks and encrypts them one at a time, or hands an encrypted
 * file to XmlEncrypt to undo. Both directions first derive the 32-byte key from the table key with
 * the same createKey call, so a file reads back only under the table key that wrote it.
 */
#include "TableCipher.h"

#include "tables/XmlEncrypt.h"
#include "tables/rijndael.h"

#include <cstdint>
#include <random>

namespace tablecipher {

std::vector<unsigned char> encryptTable(const std::string& text, const std::string& tableKey) {
    unsigned char key[32];
    XmlEncrypt::createKey(reinterpret_cast<const unsigned char*>(tableKey.data()), tableKey.size(),
                          key);
    const std::size_t n = text.size();
    // Rounds mask byte plus text up to 16: 15 text bytes give 16 with fill 0, while 16 give 32
    // with fill 15.
    const std::size_t total = (n + 1 + 15) / 16 * 16;
    const std::size_t fill = total - 1 - n;

    std::random_device rd;
    std::mt19937 rng(rd());
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> plain(total);
    for (unsigned char& b : plain) b = static_cast<unsigned char>(byte(rng));
    for (std::size_t i = 0; i < n; ++i) plain[1 + i] = static_cast<unsigned char>(text[i]);
    if (fill == 0) {
        // The last text byte is also the last plaintext byte: the mask must equal it.
        plain[0] = plain[total - 1];
    } else {
        // XOR of first and last byte gives the fill count back.
        plain[total - 1] = static_cast<unsigned char>(plain[0] ^ fill);
    }

    std::uint32_t rk[RKLENGTH(256)];
    const int rounds = rijndaelSetupEncrypt(rk, key, 256);
    std::vector<unsigned char> out(total);
    for (std::size_t i = 0; i < total; i += 16) {
        rijndaelEncrypt(rk, rounds, plain.data() + i, out.data() + i);
    }
    return out;
}

bool decryptTable(const std::vector<unsigned char>& file, const std::string& tableKey,
                  std::string& text) {
    // Cleared first, so a caller sees an empty text after a failure.
    text.clear();
    unsigned char key[32];
    XmlEncrypt::createKey(reinterpret_cast<const unsigned char*>(tableKey.data()), tableKey.size(),
                          key);
    std::vector<unsigned char> out(file.size() + 16);
    std::size_t length = 0;
    if (file.empty()) return false;
    if (!XmlEncrypt::decryptWithKey(key, file.data(), file.size(), out.data(), length))
        return false;
    text.assign(reinterpret_cast<const char*>(out.data()), length);
    return true;
}

}  // namespace tablecipher
