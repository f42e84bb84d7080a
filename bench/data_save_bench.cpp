// Player::saveData (encode, frame, encrypt, write a temporary file, fsync,
// rename, fsync the folder) against a bare write + fsync + rename of the same
// bytes on the same disk, and against the same bare sequence with the folder
// fsync added, with both ratios. SORTFALL_BENCH_DIR picks the disk (default:
// the current folder).

#include "profile/Player.h"
#include <fcntl.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::filesystem::path g_dir;
std::unique_ptr<Player> g_player;

const unsigned char kKey[] = "402719385561038274";

void setUp() {
    const char* base = std::getenv("SORTFALL_BENCH_DIR");
    g_dir =
        std::filesystem::path(base != nullptr ? base : std::filesystem::current_path().string()) /
        ("save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_dir);
    engine::FileUtils::getInstance().setWritablePath(g_dir.string() + "/");
    engine::setLogToStderr(false);
    g_player = std::make_unique<Player>(kKey, 18);
    // A profile of a player in the middle of a season, with a saved round.
    g_player->addProps(1007, 12);
    g_player->addProps(1002, 3);
    g_player->setMaxScore(48210);
    PauseData pd;
    pd.itemCount = 4;
    pd.score = 4100;
    g_player->newGame(pd);
}

void BM_SaveData(benchmark::State& state) {
    for (auto _ : state) {
        if (!g_player->saveData()) state.SkipWithError("save failed");
    }
}

std::string savedBytes() {
    g_player->saveData();
    std::ifstream in(g_dir / "game.db", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bare sequence; with `syncFolder` also the folder fsync that makes the
// rename itself durable, as saveData does.
bool bareSave(const std::string& bytes, bool syncFolder) {
    const std::string tmp = (g_dir / "bare.tmp").string();
    const std::string dst = (g_dir / "bare.db").string();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), dst.c_str());
    if (syncFolder) {
        const int dir = ::open(g_dir.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
    return ok;
}

void bare(benchmark::State& state, bool syncFolder) {
    const std::string bytes = savedBytes();
    for (auto _ : state) {
        if (!bareSave(bytes, syncFolder)) state.SkipWithError("write failed");
    }
}

// The three in turn, one of each per iteration, so that the disk's drifting
// fsync latency hits all alike; the medians give the ratios printed at the end.
std::vector<double> g_times[3];

void BM_Interleaved(benchmark::State& state) {
    const std::string bytes = savedBytes();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int which = 0; which < 3; ++which) {
            const auto start = Clock::now();
            const bool ok = which == 0 ? g_player->saveData() : bareSave(bytes, which == 2);
            g_times[which].push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            if (!ok) state.SkipWithError("save failed");
        }
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_BareWriteFsyncRename(benchmark::State& state) {
    bare(state, false);
}
void BM_BareWriteFsyncRenameSyncFolder(benchmark::State& state) {
    bare(state, true);
}

BENCHMARK(BM_SaveData)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareWriteFsyncRename)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareWriteFsyncRenameSyncFolder)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Interleaved)->Iterations(3000);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions: fsync latency wanders from run to run.
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUp();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    (void)reporter;
    const double save = median(g_times[0]);
    const double plain = median(g_times[1]);
    const double synced = median(g_times[2]);
    if (plain > 0 && synced > 0) {
        std::printf(
            "interleaved medians: saveData %.0f us, bare write+fsync+rename %.0f us, "
            "bare + folder fsync %.0f us\n",
            save, plain, synced);
        std::printf("ratio saveData / bare write+fsync+rename: %.3fx\n", save / plain);
        std::printf("ratio saveData / bare write+fsync+rename+folder fsync: %.3fx\n",
                    save / synced);
    }
    g_player.reset();
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    benchmark::Shutdown();
    return 0;
}
