// Key derivation and the layout of encrypted table files, checked against
// OpenSSL's AES.

#include "tables/XmlEncrypt.h"

#include "GameTestUtil.h"
#include "OpenSslAes.h"

#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> aes256(const unsigned char key[32], const std::vector<unsigned char>& in,
                                  bool enc) {
    return gametest::opensslEcb(key, 256, in, enc);
}

// The derivation written out with OpenSSL's cipher: A = 0, B = first chunk;
// per chunk C: B' = AES-256(A || B, C), A' = B.
std::vector<unsigned char> referenceKey(const std::string& key) {
    std::vector<unsigned char> a(16, 0);
    std::vector<unsigned char> b(16, 0);
    std::memcpy(b.data(), key.data(), std::min<std::size_t>(key.size(), 16));
    for (std::size_t off = 0; off < key.size(); off += 16) {
        std::vector<unsigned char> chunk(16, 0);
        std::memcpy(chunk.data(), key.data() + off, std::min<std::size_t>(key.size() - off, 16));
        unsigned char k[32];
        std::memcpy(k, a.data(), 16);
        std::memcpy(k + 16, b.data(), 16);
        a = b;
        b = aes256(k, chunk, true);
    }
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<unsigned char> derive(const std::string& key) {
    unsigned char out[32];
    XmlEncrypt::createKey(reinterpret_cast<const unsigned char*>(key.data()), key.size(), out);
    return std::vector<unsigned char>(out, out + 32);
}

TEST(XmlEncryptKey, DerivesTheChainedKey) {
    EXPECT_EQ(derive(""), std::vector<unsigned char>(32, 0));
    const std::string keys[] = {"0123456789abcdef",   "0123456789abcdefg",  "short",
                                gametest::tableKey(), std::string(29, '~'), std::string(48, 'k')};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key.size());
        EXPECT_EQ(derive(key), referenceKey(key));
    }
    // 16 bytes take one encryption: the key's first half is the chunk itself.
    const std::vector<unsigned char> k16 = derive("0123456789abcdef");
    EXPECT_EQ(std::string(k16.begin(), k16.begin() + 16), "0123456789abcdef");
    // 17 bytes take two: the first half is the first encryption, not the chunk.
    const std::vector<unsigned char> k17 = derive("0123456789abcdefg");
    EXPECT_EQ(std::vector<unsigned char>(k17.begin(), k17.begin() + 16),
              std::vector<unsigned char>(k16.begin() + 16, k16.end()));
}

class XmlEncryptLayout : public ::testing::Test {
  protected:
    XmlEncrypt enc{gametest::tableKey()};

    // Encrypts a plaintext laid out by hand.
    std::vector<unsigned char> seal(const std::vector<unsigned char>& plain) {
        return aes256(enc.key(), plain, true);
    }
    bool open(const std::vector<unsigned char>& file, std::string& text) {
        std::vector<unsigned char> out(file.size() + 16, 0xee);
        std::size_t n = 99;
        const bool ok =
            enc.decrypt(file.empty() ? out.data() : file.data(), file.size(), out.data(), n);
        text.assign(reinterpret_cast<const char*>(out.data()), n);
        return ok;
    }
};

TEST_F(XmlEncryptLayout, ZeroFillKeepsEverythingButTheMask) {
    std::vector<unsigned char> plain(32);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>('A' + i % 26);
    plain[0] = plain[31];  // x = 0
    std::string text;
    ASSERT_TRUE(open(seal(plain), text));
    EXPECT_EQ(text.size(), 31u);
    EXPECT_EQ(text, std::string(plain.begin() + 1, plain.end()));
}

TEST_F(XmlEncryptLayout, LargestFillLeavesTheTextBeforeIt) {
    std::vector<unsigned char> plain(272, 0x11);  // 17 blocks, room for x = 255
    const std::string body = "<RECORDS/>abcdef";
    std::memcpy(plain.data() + 1, body.data(), body.size());
    plain[0] = 0xc3;
    plain[271] = static_cast<unsigned char>(0xc3 ^ 255);
    std::string text;
    ASSERT_TRUE(open(seal(plain), text));
    EXPECT_EQ(text, body);
}

TEST_F(XmlEncryptLayout, RefusesMalformedFiles) {
    std::string text;
    // Not a positive whole number of blocks.
    for (std::size_t length : {0u, 1u, 15u, 17u, 33u}) {
        EXPECT_FALSE(open(std::vector<unsigned char>(length, 0x42), text)) << length;
        EXPECT_TRUE(text.empty());
    }
    // One block whose fill count says 16 (more than T - 1 = 15).
    std::vector<unsigned char> plain(16, 0);
    plain[15] = 16;
    EXPECT_FALSE(open(seal(plain), text));
    // x = T - 1 exactly is an empty text.
    plain[15] = 15;
    EXPECT_TRUE(open(seal(plain), text));
    EXPECT_TRUE(text.empty());
}

TEST_F(XmlEncryptLayout, ToolOutputRoundTrips) {
    for (std::size_t n : {0u, 1u, 14u, 15u, 16u, 31u, 200u}) {
        const std::string body(n, 'x');
        std::string text;
        ASSERT_TRUE(open(tablecipher::encryptTable(body, gametest::tableKey()), text)) << n;
        EXPECT_EQ(text, body);
    }
}

}  // namespace
