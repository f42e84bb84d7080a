#pragma once
// The AES block cipher (FIPS-197) over an expanded key schedule of 32-bit words
// taken big-endian. The tables and the save file both use it with 256-bit keys.
// A schedule needs room for RKLENGTH(keybits) words (60 for a 256-bit key).
// Where the processor has AES instructions they do the rounds; the schedule and
// the results are the same either way.

#include <cstdint>

constexpr int KEYLENGTH(int keybits) {
    return keybits / 8;
}
constexpr int RKLENGTH(int keybits) {
    return keybits / 8 + 28;
}
constexpr int NROUNDS(int keybits) {
    return keybits / 32 + 6;
}

// Both answer the number of rounds (10, 12 or 14), or 0 for a key size other
// than 128, 192 or 256 bits (the schedule is then untouched).
int rijndaelSetupEncrypt(std::uint32_t* rk, const unsigned char* key, int keybits);
// The schedule for rijndaelDecrypt: the encryption schedule in reverse order of
// rounds, with InvMixColumns applied to the inner round keys.
int rijndaelSetupDecrypt(std::uint32_t* rk, const unsigned char* key, int keybits);
void rijndaelEncrypt(const std::uint32_t* rk, int nrounds, const unsigned char plaintext[16],
                     unsigned char ciphertext[16]);
void rijndaelDecrypt(const std::uint32_t* rk, int nrounds, const unsigned char ciphertext[16],
                     unsigned char plaintext[16]);

// Whether the AES instructions are used; tests switch them off to check the
// table code. Switching on has no effect on a processor without them.
bool rijndaelUsesHardware();
void rijndaelSetHardware(bool on);
