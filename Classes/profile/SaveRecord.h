#pragma once
// The framing of game.db. Plaintext record, little-endian: L (4 bytes, the
// record's length, a multiple of 16), p (1 byte, fill count 1..16), the encoded
// PlayerInfo (n = L - 5 - p bytes), p fill bytes (zero). The file is the record
// encrypted with AES-256 ECB under the profile key (SaveCrypt); bytes after the
// first L are not part of it.

#include "player.pb.h"

#include <cstddef>
#include <string>
#include <vector>

class SaveRecord {
  public:
    enum class Status {
        Ok,
        Empty,            // no bytes at all
        BadFileLength,    // the file is not a whole number of blocks
        BadRecordLength,  // L not a multiple of 16, larger than the file, or below 5 + p
        BadFill,          // p outside 1..16
        BadMessage,       // the message bytes do not parse
    };

    // The plaintext record for an encoded message.
    static std::vector<unsigned char> build(const std::string& message);
    // Decrypts `file` in place with the key and parses the profile. Missing
    // required fields read as their defaults; anything else unsound is refused.
    static Status read(std::vector<unsigned char>& file, const unsigned char* key,
                       std::size_t keyLength, PlayerInfo& out);
    // Checks a decrypted record and hands out its message bytes.
    static Status unframe(const unsigned char* plain, std::size_t length, const unsigned char*& msg,
                          std::size_t& msgLength);
    static const char* describe(Status status);
};
