/*
 * Expands the padded key into a round schedule and runs each 16-byte block through it on its own,
 * writing the result over the input. Both directions pad the key alike, so the same key bytes undo
 * what they did.
 */
#include "profile/SaveCrypt.h"

#include "tables/rijndael.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A 5-byte key leaves bytes 5 to 31 zero. The length test keeps memcpy away from a pointer that
// may be null when the key is empty.
void paddedKey(const unsigned char* key, std::size_t keyLength, unsigned char out[32]) {
    std::memset(out, 0, 32);
    if (keyLength > 0) std::memcpy(out, key, std::min<std::size_t>(keyLength, 32));
}

}  // namespace

bool encrypt(unsigned char* data, std::size_t length, const unsigned char* key,
             std::size_t keyLength) {
    if (length % 16 != 0) return false;
    unsigned char k[32];
    paddedKey(key, keyLength, k);
    std::uint32_t rk[RKLENGTH(256)];
    const int rounds = rijndaelSetupEncrypt(rk, k, 256);
    for (std::size_t i = 0; i < length; i += 16) rijndaelEncrypt(rk, rounds, data + i, data + i);
    return true;
}

// True says only that the length fitted: a wrong key also yields bytes, which SaveRecord's framing
// must judge.
bool decrypt(unsigned char* data, std::size_t length, const unsigned char* key,
             std::size_t keyLength) {
    if (length % 16 != 0) return false;
    unsigned char k[32];
    paddedKey(key, keyLength, k);
    std::uint32_t rk[RKLENGTH(256)];
    const int rounds = rijndaelSetupDecrypt(rk, k, 256);
    for (std::size_t i = 0; i < length; i += 16) rijndaelDecrypt(rk, rounds, data + i, data + i);
    return true;
}
