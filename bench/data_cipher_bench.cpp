// Decryption throughput of the game's block cipher (as the table and save
// readers use it: one rijndaelDecrypt call per block) against OpenSSL's AES
// in the same run, twice: OpenSSL as it runs by default (its AES
// instructions where the CPU has them), and OpenSSL's table code. OpenSSL
// reads its CPU capability mask when the library loads, so for the second
// the program re-runs itself with OPENSSL_ia32cap set to switch off its AES
// instructions and its SSSE3 (vector permute) path, and the two runs' ratios
// are printed together.
//   data_cipher_bench            both runs, then the ratios
#include "tables/rijndael.h"
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBytes = 64 * 1024;

std::vector<unsigned char> buffer() {
    std::vector<unsigned char> b(kBytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 131 + 7);
    return b;
}

const unsigned char kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void decryptOurs(benchmark::State& state, bool hardware) {
    const bool saved = rijndaelUsesHardware();
    rijndaelSetHardware(hardware);
    if (hardware && !rijndaelUsesHardware()) {
        state.SkipWithError("no AES instructions");
        return;
    }
    std::vector<unsigned char> in = buffer();
    std::vector<unsigned char> out(in.size());
    std::uint32_t rk[RKLENGTH(256)];
    const int rounds = rijndaelSetupDecrypt(rk, kKey, 256);
    for (auto _ : state) {
        for (std::size_t i = 0; i < in.size(); i += 16)
            rijndaelDecrypt(rk, rounds, in.data() + i, out.data() + i);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBytes));
    rijndaelSetHardware(saved);
}

void BM_GameDecrypt(benchmark::State& state) {
    decryptOurs(state, true);
}
void BM_GameDecryptTables(benchmark::State& state) {
    decryptOurs(state, false);
}

void BM_OpenSslDecrypt(benchmark::State& state) {
    std::vector<unsigned char> in = buffer();
    std::vector<unsigned char> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int n = 0;
        EVP_DecryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBytes));
}

BENCHMARK(BM_GameDecrypt);
BENCHMARK(BM_GameDecryptTables);
BENCHMARK(BM_OpenSslDecrypt);

// Keeps the bytes per second of each run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

// The game's rates over OpenSSL's in this process, on one line each.
void printRatios(const RatioReporter& reporter, const char* openssl) {
    const auto rate = [&](const char* name) {
        auto it = reporter.rates.find(name);
        return it == reporter.rates.end() ? 0.0 : it->second;
    };
    const double ssl = rate("BM_OpenSslDecrypt");
    if (ssl <= 0) return;
    std::printf(
        "throughput game/OpenSSL (%s): %.2fx (game cipher as used), %.2fx (game table code)\n",
        openssl, rate("BM_GameDecrypt") / ssl, rate("BM_GameDecryptTables") / ssl);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool masked = std::getenv("OPENSSL_ia32cap") != nullptr;
    std::vector<char*> args(argv, argv + argc);  // before the library takes its flags out
    args.push_back(nullptr);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (masked) {
        std::printf("OPENSSL_ia32cap=%s\n", std::getenv("OPENSSL_ia32cap"));
        printRatios(reporter, "table code, AES instructions and SSSE3 off");
        return 0;
    }
    printRatios(reporter, "default path");
    // AES-NI is bit 57 and SSSE3 bit 41 of the capability word.
    ::setenv("OPENSSL_ia32cap", "~0x200020000000000", 1);
    ::execv("/proc/self/exe", args.data());
    std::perror("data_cipher_bench: re-exec");
    return 1;
}
