#pragma once
// In-place AES-256 ECB over whole 16-byte blocks, for the save file. The
// 32-byte key is the given key's bytes followed by zeros (cut to 32 bytes when
// longer). Both refuse a length that is not a multiple of 16: false, data untouched.

#include <cstddef>

bool encrypt(unsigned char* data, std::size_t length, const unsigned char* key,
             std::size_t keyLength);
bool decrypt(unsigned char* data, std::size_t length, const unsigned char* key,
             std::size_t keyLength);
