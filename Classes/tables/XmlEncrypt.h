#pragma once
// Turns the table key into a 256-bit AES key and decrypts the encrypted tables
// under data/. Created and owned by XmlManager; only the derived key is kept.
//
// Encrypted file: whole 16-byte blocks, AES-256 in ECB mode. In the plaintext
// P of T bytes, P[0] is a mask m, P[1..n] the XML text, then x fill bytes, and
// P[T-1] = m XOR x, so n = T - 1 - (P[0] XOR P[T-1]).

#include "helpers/Singleton.h"

#include <cstddef>
#include <string>

class XmlEncrypt;
template <>
struct SingletonTraits<XmlEncrypt> {
    static constexpr bool kLogWhenMissing = true;
};

class XmlEncrypt : public Singleton<XmlEncrypt> {
  public:
    explicit XmlEncrypt(const std::string& key);

    // Chains the key's 16-byte chunks (the last one zero-padded) through AES-256
    // into a 32-byte key; an empty key gives 32 zero bytes.
    static void createKey(const unsigned char* key, std::size_t keyLength, unsigned char out[32]);

    // Decrypts `length` bytes and writes the text into `out`, which must hold
    // length + 16 bytes; outLength receives its size. A length that is not a
    // positive multiple of 16, or a fill count larger than the plaintext allows,
    // is refused: false, nothing written, outLength 0.
    bool decrypt(const unsigned char* data, std::size_t length, unsigned char* out,
                 std::size_t& outLength) const;

    // The same with a derived key given by the caller.
    static bool decryptWithKey(const unsigned char key[32], const unsigned char* data,
                               std::size_t length, unsigned char* out, std::size_t& outLength);

    const unsigned char* key() const { return key_; }

  private:
    unsigned char key_[32] = {};
};
