#pragma once
// Writing and reading encrypted table files: AES-256 ECB under the key derived
// from the table key, plaintext = mask byte, XML text, fill bytes, and a last
// byte equal to mask XOR fill count. The mask and the fill bytes are random.

#include <string>
#include <vector>

namespace tablecipher {

// The encrypted file for `text`, using the smallest whole number of blocks.
std::vector<unsigned char> encryptTable(const std::string& text, const std::string& tableKey);
// The text of an encrypted file; false when the file is malformed.
bool decryptTable(const std::vector<unsigned char>& file, const std::string& tableKey,
                  std::string& text);

}  // namespace tablecipher
