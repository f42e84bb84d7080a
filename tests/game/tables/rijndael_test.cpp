// The block cipher: the standard's known answers, and agreement with OpenSSL
// on random keys and blocks, for the table code and the AES instructions.

#include "tables/rijndael.h"

#include "OpenSslAes.h"
#include "profile/SaveCrypt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads two digits at a time, so "0a1f" gives the bytes 0x0a and 0x1f. The bound i + 1 < h.size()
// drops an odd last digit, and an empty string gives an empty vector.
std::vector<unsigned char> hex(const std::string& h) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// OpenSSL's ECB over whole blocks, no padding.
std::vector<unsigned char> reference(const std::vector<unsigned char>& key, int bits,
                                     const std::vector<unsigned char>& in, bool enc) {
    // The key size is passed apart from the vector, so the caller has to keep key.size() equal to
    // bits / 8.
    return gametest::opensslEcb(key.data(), bits, in, enc);
}

// Runs each test with the table code and, where the processor has them, the
// AES instructions.
class RijndaelTest : public ::testing::TestWithParam<bool> {
  protected:
    // The choice between the two paths outlives a single test, so the one in force is saved before
    // it is changed. Asking for the instructions may not take effect: the setting is read back,
    // and if it still says tables the test is skipped instead of running the table code a second
    // time under the wrong name.
    void SetUp() override {
        saved_ = rijndaelUsesHardware();
        rijndaelSetHardware(GetParam());
        if (GetParam() && !rijndaelUsesHardware()) GTEST_SKIP() << "no AES instructions here";
    }
    // Runs after a skipped SetUp too, so the saved choice comes back in that case as well.
    void TearDown() override { rijndaelSetHardware(saved_); }
    bool saved_ = false;
};

TEST_P(RijndaelTest, KnownAnswersBothWays) {
    struct Case {
        int bits;
        int rounds;
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {128, 10, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, 12, "000102030405060708090a0b0c0d0e0f1011121314151617",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, 14, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::vector<unsigned char> plain = hex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::vector<unsigned char> key = hex(c.key);
        // Sized for the longest key, so the one array holds the schedule for each of the three
        // sizes.
        std::uint32_t rk[RKLENGTH(256)];
        unsigned char out[16];
        // Stops at a wrong round count, since the cipher calls below are given c.rounds and have
        // to match the schedule.
        ASSERT_EQ(rijndaelSetupEncrypt(rk, key.data(), c.bits), c.rounds);
        rijndaelEncrypt(rk, c.rounds, plain.data(), out);
        EXPECT_EQ(std::vector<unsigned char>(out, out + 16), hex(c.cipher));
        // Overwrites the encryption schedule in rk, so it has to come after the encryption above.
        // Decryption then starts from the published ciphertext and not from out, which keeps the
        // two directions independent.
        ASSERT_EQ(rijndaelSetupDecrypt(rk, key.data(), c.bits), c.rounds);
        rijndaelDecrypt(rk, c.rounds, hex(c.cipher).data(), out);
        EXPECT_EQ(std::vector<unsigned char>(out, out + 16), plain);
    }
}

TEST_P(RijndaelTest, RejectsOtherKeySizes) {
    std::uint32_t rk[RKLENGTH(256)] = {};
    const unsigned char key[32] = {};
    // A return of 0 rounds means the size was refused. The list holds near misses on both sides of
    // 128 and 256, zero, and multiples of 32 that are no accepted size. For 257 and 512 the key
    // array is shorter than the size claims.
    for (int bits : {0, 64, 127, 129, 160, 255, 257, 512}) {
        EXPECT_EQ(rijndaelSetupEncrypt(rk, key, bits), 0) << bits;
        EXPECT_EQ(rijndaelSetupDecrypt(rk, key, bits), 0) << bits;
    }
}

TEST_P(RijndaelTest, AgreesWithOpenSslOnRandomKeysAndBlocks) {
    // The fixed seed gives the same keys and blocks on a rerun, so a failing trial number can be
    // found again.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int bits : {128, 192, 256}) {
        for (int trial = 0; trial < 100; ++trial) {
            std::vector<unsigned char> key(static_cast<std::size_t>(bits / 8));
            // Four blocks in one buffer: our code takes them 16 bytes at a time, while OpenSSL
            // gets all 64 at once.
            std::vector<unsigned char> block(16 * 4);
            for (auto& b : key) b = static_cast<unsigned char>(byte(rng));
            for (auto& b : block) b = static_cast<unsigned char>(byte(rng));
            std::uint32_t rk[RKLENGTH(256)];
            const int rounds = rijndaelSetupEncrypt(rk, key.data(), bits);
            std::vector<unsigned char> ours(block.size());
            for (std::size_t i = 0; i < block.size(); i += 16) {
                rijndaelEncrypt(rk, rounds, block.data() + i, ours.data() + i);
            }
            ASSERT_EQ(ours, reference(key, bits, block, true)) << bits << " trial " << trial;
            rijndaelSetupDecrypt(rk, key.data(), bits);
            std::vector<unsigned char> back(block.size());
            // Decrypts the random block itself, not the ciphertext made above, and compares with
            // OpenSSL's decryption of the same bytes. A round trip alone would pass if both
            // directions were wrong in matching ways.
            for (std::size_t i = 0; i < block.size(); i += 16) {
                rijndaelDecrypt(rk, rounds, block.data() + i, back.data() + i);
            }
            ASSERT_EQ(back, reference(key, bits, block, false)) << bits << " trial " << trial;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RijndaelTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // Turns the parameter into the last part of the test name, so a
                             // failure shows which path it came from.
                             return p.param ? "Instructions" : "Tables";
                         });

TEST(SaveCrypt, PadsTheKeyWithZerosAndWorksInPlace) {
    const std::string digits = "402719385561038274";
    // The 18 digits fill the front and bytes 18 to 31 stay zero. This is the 256-bit key that
    // encrypt is expected to derive from the short one.
    std::vector<unsigned char> key(32, 0);
    std::copy(digits.begin(), digits.end(), key.begin());
    std::vector<unsigned char> data(48);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    // Both calls work in the buffer they are given, so the original has to be copied before the
    // first one.
    const std::vector<unsigned char> plain = data;

    ASSERT_TRUE(encrypt(data.data(), data.size(),
                        reinterpret_cast<const unsigned char*>(digits.data()), digits.size()));
    EXPECT_EQ(data, reference(key, 256, plain, true));
    ASSERT_TRUE(decrypt(data.data(), data.size(),
                        reinterpret_cast<const unsigned char*>(digits.data()), digits.size()));
    EXPECT_EQ(data, plain);

    // A key longer than 32 bytes is cut to its first 32.
    std::vector<unsigned char> longKey(40, 0x5a);
    std::vector<unsigned char> viaLong = plain;
    std::vector<unsigned char> via32 = plain;
    encrypt(viaLong.data(), viaLong.size(), longKey.data(), longKey.size());
    encrypt(via32.data(), via32.size(), longKey.data(), 32);
    EXPECT_EQ(viaLong, via32);
}

TEST(SaveCrypt, RefusesPartialBlocksAndLeavesTheDataAlone) {
    const unsigned char key[18] = {'1', '2', '3'};
    // Lengths on either side of one and two blocks. 17, 31 and 33 contain at least one whole
    // block, so encrypting that much before noticing the remainder would show in the final
    // comparison.
    for (std::size_t length : {1u, 15u, 17u, 31u, 33u}) {
        std::vector<unsigned char> data(length, 0xab);
        EXPECT_FALSE(encrypt(data.data(), data.size(), key, sizeof key)) << length;
        EXPECT_FALSE(decrypt(data.data(), data.size(), key, sizeof key)) << length;
        EXPECT_EQ(data, std::vector<unsigned char>(length, 0xab));
    }
}

}  // namespace
