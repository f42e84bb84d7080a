/*
 * Turns an encoded profile into a framed record and back. For a save, withCheck puts the CRC in
 * front and build adds header and fill; the caller encrypts the result. read goes the other way:
 * decrypt, unframe, verify the check if the message starts with one, then parse. Each step relies
 * on the bounds proved by the one before it.
 */
#include "profile/SaveRecord.h"

#include "profile/SaveCrypt.h"

#include <cstdint>
#include <limits>

namespace {

// A protobuf tag is the field number times 8 plus the wire type: 15 * 8 + 5 = 125 = 0x7D. It fits
// one byte, so looking at the first byte is enough.
constexpr unsigned char kCheckTag = 0x7D;  // field 15, fixed32
constexpr std::size_t kCheckSize = 5;

// Each byte is widened before its shift, so a high top byte cannot run into the sign bit of an
// int.
std::uint32_t readLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A checked message must carry the CRC of what follows its check, and the
// record's fill must be the zeros the writer put there.
bool checkHolds(const unsigned char* msg, std::size_t msgLength, const unsigned char* recordEnd) {
    // Without this the unsigned subtraction below would wrap for a message of 1 to 4 bytes.
    if (msgLength < kCheckSize) return false;
    const unsigned char* body = msg + kCheckSize;
    const std::size_t bodyLength = msgLength - kCheckSize;
    if (SaveRecord::crc32(body, bodyLength) != readLe32(msg + 1)) return false;
    for (const unsigned char* fill = msg + msgLength; fill < recordEnd; ++fill) {
        if (*fill != 0) return false;
    }
    return true;
}

}  // namespace

// The table is built once, on the first call. This is the common reflected CRC-32: "123456789"
// gives 0xCBF43926 and no bytes give 0.
std::uint32_t SaveRecord::crc32(const unsigned char* data, std::size_t length) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The five bytes form a valid protobuf field, so the parser reads the checked message without
// having them stripped. The CRC covers only what follows them.
std::string SaveRecord::withCheck(const std::string& message) {
    const std::uint32_t crc =
        crc32(reinterpret_cast<const unsigned char*>(message.data()), message.size());
    std::string checked(kCheckSize, '\0');
    checked[0] = static_cast<char>(kCheckTag);
    for (std::size_t i = 0; i < 4; ++i) checked[1 + i] = static_cast<char>(crc >> (8 * i));
    return checked + message;
}

std::vector<unsigned char> SaveRecord::build(const std::string& message) {
    const std::size_t n = message.size();
    // With n = 20, 25 % 16 = 9, so p = 7 and the total is 32. With n = 27 the remainder is 0 and p
    // is a full 16, so the fill is never empty.
    const std::size_t p = 16 - (n + 5) % 16;
    const std::size_t total = 5 + n + p;
    std::vector<unsigned char> record(total, 0);
    const auto length = static_cast<std::uint32_t>(total);
    for (int i = 0; i < 4; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<unsigned char>(length >> (8 * i));
    record[4] = static_cast<unsigned char>(p);
    if (n > 0) std::copy(message.begin(), message.end(), record.begin() + 5);
    return record;
}

// On refusal msg is null and msgLength 0. On success msg points into plain and lives only as long
// as that buffer.
SaveRecord::Status SaveRecord::unframe(const unsigned char* plain, std::size_t length,
                                       const unsigned char*& msg, std::size_t& msgLength) {
    msg = nullptr;
    msgLength = 0;
    if (length < 16) return Status::BadRecordLength;
    const std::uint32_t l =
        static_cast<std::uint32_t>(plain[0]) | static_cast<std::uint32_t>(plain[1]) << 8 |
        static_cast<std::uint32_t>(plain[2]) << 16 | static_cast<std::uint32_t>(plain[3]) << 24;
    const std::size_t p = plain[4];
    if (p < 1 || p > 16) return Status::BadFill;
    // L = 32 with p = 7 gives a 20-byte message. The last test keeps the subtraction below from
    // wrapping and also refuses L = 0.
    if (l % 16 != 0 || l > length || l < 5 + p) return Status::BadRecordLength;
    msg = plain + 5;
    msgLength = l - 5 - p;
    return Status::Ok;
}

// out changes only on Ok, because parsing goes into a local profile first. The file buffer is
// decrypted even when the record is then refused.
SaveRecord::Status SaveRecord::read(std::vector<unsigned char>& file, const unsigned char* key,
                                    std::size_t keyLength, PlayerInfo& out) {
    if (file.empty()) return Status::Empty;
    if (file.size() % 16 != 0) return Status::BadFileLength;
    decrypt(file.data(), file.size(), key, keyLength);
    const unsigned char* msg = nullptr;
    std::size_t msgLength = 0;
    const Status framed = unframe(file.data(), file.size(), msg, msgLength);
    if (framed != Status::Ok) return framed;
    // The parser takes its length as an int.
    if (msgLength > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return Status::BadRecordLength;
    }
    if (msgLength > 0 && msg[0] == kCheckTag) {
        // unframe has shown this length to lie within the file, so the fill scan stays inside the
        // buffer.
        const std::size_t recordLength = readLe32(file.data());
        if (!checkHolds(msg, msgLength, file.data() + recordLength)) return Status::BadCheck;
    }
    PlayerInfo info;
    if (!info.ParsePartialFromArray(msg, static_cast<int>(msgLength))) return Status::BadMessage;
    // The check belongs to the bytes just read; kept, it would be serialized into the next save's
    // message behind the new one.
    info.clear_check();
    out = std::move(info);
    return Status::Ok;
}

// The texts are literals, so the caller may keep the pointer. The last return serves a value
// outside the enum.
const char* SaveRecord::describe(Status status) {
    switch (status) {
        case Status::Ok:
            return "sound";
        case Status::Empty:
            return "empty";
        case Status::BadFileLength:
            return "length not a whole number of blocks";
        case Status::BadRecordLength:
            return "record length out of bounds";
        case Status::BadFill:
            return "fill count out of bounds";
        case Status::BadMessage:
            return "profile message does not parse";
        case Status::BadCheck:
            return "check does not match: the file is damaged";
    }
    return "unknown";
}
