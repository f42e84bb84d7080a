/*
 * Derives a 32-byte key once, in the constructor, and uses it to turn encrypted table bytes into
 * text. Decryption keeps no state between calls; the key schedule is built anew each time.
 */
#include "tables/XmlEncrypt.h"

#include "tables/rijndael.h"

#include <algorithm>
#include <cstring>
#include <vector>

XmlEncrypt::XmlEncrypt(const std::string& key) {
    createKey(reinterpret_cast<const unsigned char*>(key.data()), key.size(), key_);
}

void XmlEncrypt::createKey(const unsigned char* key, std::size_t keyLength, unsigned char out[32]) {
    unsigned char a[16] = {};
    unsigned char b[16] = {};
    const std::size_t chunks = (keyLength + 15) / 16;
    if (keyLength > 0) std::memcpy(b, key, std::min<std::size_t>(keyLength, 16));
    std::uint32_t rk[RKLENGTH(256)];
    for (std::size_t c = 0; c < chunks; ++c) {
        // Zeroed on each pass so that a short last chunk is padded: a 20-byte key gives two
        // chunks, the second with 4 key bytes and 12 zeros.
        unsigned char chunk[16] = {};
        std::memcpy(chunk, key + 16 * c, std::min<std::size_t>(keyLength - 16 * c, 16));
        unsigned char k[32];
        std::memcpy(k, a, 16);
        std::memcpy(k + 16, b, 16);
        const int rounds = rijndaelSetupEncrypt(rk, k, 256);
        unsigned char enciphered[16];
        rijndaelEncrypt(rk, rounds, chunk, enciphered);
        // Slides the key window by one block: the older half drops out and the new ciphertext
        // becomes the second half.
        std::memcpy(a, b, 16);
        std::memcpy(b, enciphered, 16);
    }
    std::memcpy(out, a, 16);
    std::memcpy(out + 16, b, 16);
}

bool XmlEncrypt::decrypt(const unsigned char* data, std::size_t length, unsigned char* out,
                         std::size_t& outLength) const {
    return decryptWithKey(key_, data, length, out, outLength);
}

bool XmlEncrypt::decryptWithKey(const unsigned char key[32], const unsigned char* data,
                                std::size_t length, unsigned char* out, std::size_t& outLength) {
    outLength = 0;
    const std::size_t total = length / 16 * 16;
    if (length == 0 || total != length) return false;
    std::uint32_t rk[RKLENGTH(256)];
    const int rounds = rijndaelSetupDecrypt(rk, key, 256);
    // Deciphers into a buffer of its own, so out stays untouched if the fill check refuses.
    std::vector<unsigned char> plain(total);
    for (std::size_t i = 0; i < total; i += 16) {
        rijndaelDecrypt(rk, rounds, data + i, plain.data() + i);
    }
    const std::size_t fill = plain[0] ^ plain[total - 1];
    // With 32 bytes, the first 0x5A and the last 0x5F, fill is 5 and n is 26; a fill of 31 still
    // passes and gives an empty text.
    if (fill > total - 1) return false;
    const std::size_t n = total - 1 - fill;
    std::memcpy(out, plain.data() + 1, n);
    outLength = n;
    return true;
}
