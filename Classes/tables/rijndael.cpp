/*
 * Encrypts and decrypts single 16-byte blocks with AES. The S-boxes and round tables are computed
 * at compile time from arithmetic in GF(2^8), each step building on the one before. A caller first
 * expands a key with one of the two setup functions, then passes that schedule and the round count
 * it returned to the matching block function. One process-wide flag, set at start-up from what the
 * processor offers, sends each block to the AES instructions or to the table rounds; both read the
 * same schedule, so the flag may change between blocks.
 */
#include "tables/rijndael.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORTFALL_AES_X86 1
#endif

namespace {

using Table = std::array<std::uint32_t, 256>;
using Bytes = std::array<std::uint8_t, 256>;

// Multiplies by x in GF(2^8). When the shift pushes out the top bit, the result is reduced by
// xoring 0x1b: 0x40 gives 0x80, and 0x80 gives 0x1b.
constexpr std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add multiplication with xor as the addition: a doubles for each bit of b and is added
// where that bit is set. gmul(7, 3) is 7 ^ 14 = 9.
constexpr std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b != 0) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

// The S-box: the multiplicative inverse in GF(2^8) (through powers of the
// generator 3) followed by the affine map.
constexpr Bytes makeSbox() {
    Bytes exp{};
    Bytes log{};
    std::uint8_t v = 1;
    // v ^ xtime(v) is 3v, so v runs 1, 3, 5, 15 and on through all 255 nonzero values. Zero is no
    // power of 3, so log[0] has no meaning and must not be used.
    for (int i = 0; i < 255; ++i) {
        exp[i] = v;
        log[v] = static_cast<std::uint8_t>(i);
        v = static_cast<std::uint8_t>(v ^ xtime(v));
    }
    Bytes s{};
    for (int x = 0; x < 256; ++x) {
        // The inverse of 3^n is 3^(255-n). The modulo matters for x = 1, whose log is 0: index 255
        // was never filled, while exp[0] gives the right answer, 1. Zero has no inverse and is
        // mapped to itself.
        std::uint8_t inv = x == 0 ? 0 : exp[(255 - log[x]) % 255];
        std::uint8_t b = inv;
        std::uint8_t r = 0x63;
        // Xors the inverse with its four left rotations into 0x63. For x = 1 those are 1, 2, 4, 8
        // and 16, together 0x1f, so S[1] is 0x63 ^ 0x1f = 0x7c.
        for (int i = 0; i < 5; ++i) {
            r ^= b;
            b = static_cast<std::uint8_t>((b << 1) | (b >> 7));
        }
        s[x] = r;
    }
    return s;
}

constexpr Bytes kS = makeSbox();

// The S-box is a permutation, so this fills each entry exactly once; S[0] = 0x63 gives kSi[0x63] =
// 0.
constexpr Bytes makeInvSbox() {
    Bytes si{};
    for (int x = 0; x < 256; ++x) si[kS[x]] = static_cast<std::uint8_t>(x);
    return si;
}

constexpr Bytes kSi = makeInvSbox();

constexpr std::uint32_t word(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return (std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) | d;
}

// Moves each byte one row down the column per turn: (2s, s, s, 3s) turned once is (3s, 2s, s, s),
// the contribution of a byte standing in row 1.
constexpr std::uint32_t ror8(std::uint32_t w, int times) {
    for (int i = 0; i < times; ++i) w = (w >> 8) | (w << 24);
    return w;
}

// Round tables: Te0[x] is the column (2s, s, s, 3s) for s = S[x]; Td0[x] the
// column (14s, 9s, 13s, 11s) for s = S^-1[x]; Te1..3 and Td1..3 are rotations.
constexpr Table makeTe(int rot) {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t s = kS[x];
        t[x] = ror8(word(gmul(s, 2), s, s, gmul(s, 3)), rot);
    }
    return t;
}

constexpr Table makeTd(int rot) {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t s = kSi[x];
        t[x] = ror8(word(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11)), rot);
    }
    return t;
}

constexpr Table kTe0 = makeTe(0), kTe1 = makeTe(1), kTe2 = makeTe(2), kTe3 = makeTe(3);
constexpr Table kTd0 = makeTd(0), kTd1 = makeTd(1), kTd2 = makeTd(2), kTd3 = makeTd(3);

// Round constants in the top byte, each the xtime of the one before, hence 0x1b after 0x80. Ten
// are enough: a 128-bit key uses them all, a 256-bit key only the first seven.
constexpr std::uint32_t kRcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                     0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};

inline std::uint32_t load32(const unsigned char* p) {
    return word(p[0], p[1], p[2], p[3]);
}

inline void store32(unsigned char* p, std::uint32_t w) {
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}

inline std::uint8_t b0(std::uint32_t w) {
    return static_cast<std::uint8_t>(w >> 24);
}
inline std::uint8_t b1(std::uint32_t w) {
    return static_cast<std::uint8_t>(w >> 16);
}
inline std::uint8_t b2(std::uint32_t w) {
    return static_cast<std::uint8_t>(w >> 8);
}
inline std::uint8_t b3(std::uint32_t w) {
    return static_cast<std::uint8_t>(w);
}

std::uint32_t subWord(std::uint32_t w) {
    return word(kS[b0(w)], kS[b1(w)], kS[b2(w)], kS[b3(w)]);
}

// The same column as in Td0 to Td3, but without the inverse S-box. Round keys need it because the
// decryption rounds mix the columns before the key is added.
std::uint32_t invMixColumn(std::uint32_t w) {
    std::uint8_t a = b0(w), b = b1(w), c = b2(w), d = b3(w);
    return word(gmul(a, 14) ^ gmul(b, 11) ^ gmul(c, 13) ^ gmul(d, 9),
                gmul(a, 9) ^ gmul(b, 14) ^ gmul(c, 11) ^ gmul(d, 13),
                gmul(a, 13) ^ gmul(b, 9) ^ gmul(c, 14) ^ gmul(d, 11),
                gmul(a, 11) ^ gmul(b, 13) ^ gmul(c, 9) ^ gmul(d, 14));
}

// Does nrounds - 1 table rounds and a closing one. The input is read in full before anything is
// stored, so in and out may be the same buffer.
void encryptTables(const std::uint32_t* rk, int nrounds, const unsigned char* in,
                   unsigned char* out) {
    std::uint32_t s0 = load32(in) ^ rk[0];
    std::uint32_t s1 = load32(in + 4) ^ rk[1];
    std::uint32_t s2 = load32(in + 8) ^ rk[2];
    std::uint32_t s3 = load32(in + 12) ^ rk[3];
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        // One lookup per byte does SubBytes and MixColumns together. Taking the bytes from columns
        // 0, 1, 2 and 3 is ShiftRows, and each later line starts one column further on. Every new
        // word needs all four old ones, so the results wait in t0 to t3.
        std::uint32_t t0 = kTe0[b0(s0)] ^ kTe1[b1(s1)] ^ kTe2[b2(s2)] ^ kTe3[b3(s3)] ^ rk[0];
        std::uint32_t t1 = kTe0[b0(s1)] ^ kTe1[b1(s2)] ^ kTe2[b2(s3)] ^ kTe3[b3(s0)] ^ rk[1];
        std::uint32_t t2 = kTe0[b0(s2)] ^ kTe1[b1(s3)] ^ kTe2[b2(s0)] ^ kTe3[b3(s1)] ^ rk[2];
        std::uint32_t t3 = kTe0[b0(s3)] ^ kTe1[b1(s0)] ^ kTe2[b2(s1)] ^ kTe3[b3(s2)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    // The last round has no MixColumns, so it takes plain S-box bytes instead of the round tables.
    store32(out, word(kS[b0(s0)], kS[b1(s1)], kS[b2(s2)], kS[b3(s3)]) ^ rk[0]);
    store32(out + 4, word(kS[b0(s1)], kS[b1(s2)], kS[b2(s3)], kS[b3(s0)]) ^ rk[1]);
    store32(out + 8, word(kS[b0(s2)], kS[b1(s3)], kS[b2(s0)], kS[b3(s1)]) ^ rk[2]);
    store32(out + 12, word(kS[b0(s3)], kS[b1(s0)], kS[b2(s1)], kS[b3(s2)]) ^ rk[3]);
}

void decryptTables(const std::uint32_t* rk, int nrounds, const unsigned char* in,
                   unsigned char* out) {
    std::uint32_t s0 = load32(in) ^ rk[0];
    std::uint32_t s1 = load32(in + 4) ^ rk[1];
    std::uint32_t s2 = load32(in + 8) ^ rk[2];
    std::uint32_t s3 = load32(in + 12) ^ rk[3];
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        // Inverse ShiftRows turns the rows the other way, so the columns are picked as 0, 3, 2, 1
        // where encryption picks 0, 1, 2, 3.
        std::uint32_t t0 = kTd0[b0(s0)] ^ kTd1[b1(s3)] ^ kTd2[b2(s2)] ^ kTd3[b3(s1)] ^ rk[0];
        std::uint32_t t1 = kTd0[b0(s1)] ^ kTd1[b1(s0)] ^ kTd2[b2(s3)] ^ kTd3[b3(s2)] ^ rk[1];
        std::uint32_t t2 = kTd0[b0(s2)] ^ kTd1[b1(s1)] ^ kTd2[b2(s0)] ^ kTd3[b3(s3)] ^ rk[2];
        std::uint32_t t3 = kTd0[b0(s3)] ^ kTd1[b1(s2)] ^ kTd2[b2(s1)] ^ kTd3[b3(s0)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    store32(out, word(kSi[b0(s0)], kSi[b1(s3)], kSi[b2(s2)], kSi[b3(s1)]) ^ rk[0]);
    store32(out + 4, word(kSi[b0(s1)], kSi[b1(s0)], kSi[b2(s3)], kSi[b3(s2)]) ^ rk[1]);
    store32(out + 8, word(kSi[b0(s2)], kSi[b1(s1)], kSi[b2(s0)], kSi[b3(s3)]) ^ rk[2]);
    store32(out + 12, word(kSi[b0(s3)], kSi[b1(s2)], kSi[b2(s1)], kSi[b3(s0)]) ^ rk[3]);
}

#if defined(SORTFALL_AES_X86)

// The schedule holds big-endian words; the instructions want the round key's
// bytes in order, so every word is byte-swapped on load.
__attribute__((target("aes,ssse3"))) inline __m128i roundKey(const std::uint32_t* rk) {
    // The arguments run from the highest byte down, so result byte 0 comes from source byte 3. The
    // word 0x00010203, held in memory as 03 02 01 00, becomes 00 01 02 03.
    const __m128i swap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rk)), swap);
}

__attribute__((target("aes,ssse3"))) void encryptHardware(const std::uint32_t* rk, int nrounds,
                                                          const unsigned char* in,
                                                          unsigned char* out) {
    __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), roundKey(rk));
    // Each instruction is a whole round including its key; the closing round has its own
    // instruction because it leaves out MixColumns.
    for (std::ptrdiff_t r = 1; r < nrounds; ++r) s = _mm_aesenc_si128(s, roundKey(rk + 4 * r));
    s = _mm_aesenclast_si128(s, roundKey(rk + 4 * std::ptrdiff_t{nrounds}));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
}

// The decryption schedule is already the equivalent inverse cipher's, which is
// what AESDEC expects.
__attribute__((target("aes,ssse3"))) void decryptHardware(const std::uint32_t* rk, int nrounds,
                                                          const unsigned char* in,
                                                          unsigned char* out) {
    __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), roundKey(rk));
    for (std::ptrdiff_t r = 1; r < nrounds; ++r) s = _mm_aesdec_si128(s, roundKey(rk + 4 * r));
    s = _mm_aesdeclast_si128(s, roundKey(rk + 4 * std::ptrdiff_t{nrounds}));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
}

bool hardwarePresent() {
    // The check also runs while globals are being initialised, possibly before the runtime has
    // filled in its processor data, so that is done here first. SSSE3 is needed for the byte
    // shuffle in roundKey.
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("ssse3");
}

#else

bool hardwarePresent() {
    return false;
}

#endif

// A plain variable without locking. Until its initialiser has run it is false, so an earlier call
// takes the table path.
bool g_useHardware = hardwarePresent();

}  // namespace

// The first nk words are the key itself, and each later word is the one nk places back xored with
// a transformed predecessor. A 256-bit key has nk = 8, giving 14 rounds and 60 words.
int rijndaelSetupEncrypt(std::uint32_t* rk, const unsigned char* key, int keybits) {
    if (keybits != 128 && keybits != 192 && keybits != 256) return 0;
    const int nk = keybits / 32;
    const int nrounds = nk + 6;
    const int total = 4 * (nrounds + 1);
    for (int i = 0; i < nk; ++i) rk[i] = load32(key + 4 * std::ptrdiff_t{i});
    for (int i = nk; i < total; ++i) {
        std::uint32_t t = rk[i - 1];
        if (i % nk == 0) {
            // Rotates left by one byte before substituting. The first use is at i = nk, hence the
            // - 1 that makes the constants start at index 0.
            t = subWord((t << 8) | (t >> 24)) ^ kRcon[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            t = subWord(t);
        }
        rk[i] = rk[i - nk] ^ t;
    }
    return nrounds;
}

int rijndaelSetupDecrypt(std::uint32_t* rk, const unsigned char* key, int keybits) {
    const int nrounds = rijndaelSetupEncrypt(rk, key, keybits);
    if (nrounds == 0) return 0;
    // Swaps whole round keys from both ends, keeping the four words of each in order. With 10
    // rounds word group 0 trades with 40 and 4 with 36, while group 20 stays in the middle.
    for (int i = 0, j = 4 * nrounds; i < j; i += 4, j -= 4) {
        for (int k = 0; k < 4; ++k) {
            std::uint32_t t = rk[i + k];
            rk[i + k] = rk[j + k];
            rk[j + k] = t;
        }
    }
    // The first and last round keys stay as they are, since no InvMixColumns lies between them and
    // the block's input or output. With 14 rounds this covers words 4 to 55.
    for (int i = 4; i < 4 * nrounds; ++i) rk[i] = invMixColumn(rk[i]);
    return nrounds;
}

// Handles one block without chaining or padding. The schedule must come from rijndaelSetupEncrypt
// and nrounds must be the value it returned.
void rijndaelEncrypt(const std::uint32_t* rk, int nrounds, const unsigned char plaintext[16],
                     unsigned char ciphertext[16]) {
#if defined(SORTFALL_AES_X86)
    if (g_useHardware) {
        encryptHardware(rk, nrounds, plaintext, ciphertext);
        return;
    }
#endif
    encryptTables(rk, nrounds, plaintext, ciphertext);
}

// Needs the schedule from rijndaelSetupDecrypt; the encryption schedule has the same size but
// gives wrong output without any error.
void rijndaelDecrypt(const std::uint32_t* rk, int nrounds, const unsigned char ciphertext[16],
                     unsigned char plaintext[16]) {
#if defined(SORTFALL_AES_X86)
    if (g_useHardware) {
        decryptHardware(rk, nrounds, ciphertext, plaintext);
        return;
    }
#endif
    decryptTables(rk, nrounds, ciphertext, plaintext);
}

bool rijndaelUsesHardware() {
    return g_useHardware;
}

void rijndaelSetHardware(bool on) {
    // Asks the processor again, so switching on can restore the instructions after they were
    // switched off.
    g_useHardware = on && hardwarePresent();
}
