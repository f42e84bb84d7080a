#pragma once
// The framing of game.db. Plaintext record, little-endian: L (4 bytes, the
// record's length, a multiple of 16), p (1 byte, fill count 1..16), the encoded
// PlayerInfo (n = L - 5 - p bytes), p fill bytes (zero). The file is the record
// encrypted with AES-256 ECB under the profile key (SaveCrypt); bytes after the
// first L are not part of it.
//
// A checked save's message starts with its `check` field (tag byte 0x7D, then
// the CRC-32 of the message bytes after it, little-endian) and its fill is
// zero. The first byte tells it from an older save, whose message starts with
// field 1. Damage inside the first block garbles L and p and is refused by the
// framing; damage anywhere else leaves the marker and fails the check. A
// damaged file that loses its marker is read as an older save.

#include "player.pb.h"

#include <cstddef>
#include <cstdint>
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
        BadCheck,         // a checked save whose check or fill does not match
    };

    // The message with its check in front, as saves are written.
    static std::string withCheck(const std::string& message);
    static std::uint32_t crc32(const unsigned char* data, std::size_t length);

    // The plaintext record for an encoded message.
    static std::vector<unsigned char> build(const std::string& message);
    // Decrypts `file` in place with the key and parses the profile. Missing
    // required fields read as their defaults; anything else unsound is refused.
    // A checked save is verified; an older one is read as before.
    static Status read(std::vector<unsigned char>& file, const unsigned char* key,
                       std::size_t keyLength, PlayerInfo& out);
    // Checks a decrypted record and hands out its message bytes.
    static Status unframe(const unsigned char* plain, std::size_t length, const unsigned char*& msg,
                          std::size_t& msgLength);
    static const char* describe(Status status);
};
