// The real game program is killed with SIGKILL at random moments while a
// script buys in the shop, plays a round and pauses it; after every kill the
// save on disk must load as a complete profile, and no pass card bought
// before the kill may be missing.

#include "BuildSettings.h"
#include "profile/SaveRecord.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string session() {
    std::string s = "frames 120\ntap 70 60\nframes 3\n";  // the shop
    for (int i = 0; i < 40; ++i) s += "tap 485 790\nframes 1\n";
    s += "tap 536 925\nframes 5\n";                          // close it
    s += "tap 365 320\nframes 30\ntap 318 52\nframes 30\n";  // map, group 0
    s += "tap 125 175\nframes 40\n";                         // level 1
    s += "frames 200\nswipe 320 800 40 760\nframes 30\n";
    s += "back\nframes 20\n";  // pause: the round is written into the profile
    return s;
}

// Pass cards in the save, or -1 when it does not load as a profile.
long passCards(const fs::path& save) {
    std::ifstream in(save, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    PlayerInfo info;
    if (SaveRecord::read(bytes, reinterpret_cast<const unsigned char*>(buildsettings::kProfileKey),
                         sizeof(buildsettings::kProfileKey), info) != SaveRecord::Status::Ok) {
        return -1;
    }
    for (const Prop& p : info.prop())
        if (p.id() == 1007) return p.num();
    return 0;
}

pid_t start(const fs::path& data, const fs::path& script) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string d = data.string(), s = script.string();
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execl(SORTFALL_GAME, SORTFALL_GAME, "--headless", "--data-dir", d.c_str(), "--script",
                s.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// SORTFALL_KILLS sets the number of kills (200 unless it says otherwise).
int killCount() {
    if (const char* env = std::getenv("SORTFALL_KILLS")) return std::max(1, std::atoi(env));
    return 200;
}

// The kills run in a few independent chains at once, each with its own save
// folder: a chain's runs start one after another from the save its last kill
// left, so every kill lands on a profile that earlier runs wrote.
constexpr int kChains = 4;

TEST(KillTest, EveryKillLeavesACompleteProfile) {
    const fs::path dir =
        fs::temp_directory_path() / ("sortfall-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path script = dir / "session.txt";
    fs::create_directories(dir);
    std::ofstream(script) << session();
    std::vector<fs::path> data(kChains);
    for (int c = 0; c < kChains; ++c) {
        data[c] = dir / ("data" + std::to_string(c));
        fs::create_directories(data[c]);
    }
    auto save = [&](int c) { return data[c] / "game.db"; };

    // One whole run in each chain first, so there is a profile to lose, and
    // the length of a run while the others run beside it.
    const auto begun = std::chrono::steady_clock::now();
    std::vector<pid_t> pids(kChains);
    for (int c = 0; c < kChains; ++c) pids[c] = start(data[c], script);
    int status = 0;
    for (int c = 0; c < kChains; ++c) {
        ASSERT_EQ(::waitpid(pids[c], &status, 0), pids[c]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "chain " << c;
    }
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begun);
    std::vector<long> cards(kChains);
    for (int c = 0; c < kChains; ++c) {
        cards[c] = passCards(save(c));
        ASSERT_GT(cards[c], 3) << "chain " << c;
    }

    std::mt19937 random(20261223);
    std::uniform_int_distribution<long> moment(0, runTime.count());
    const int kills = killCount();
    for (int first = 0; first < kills; first += kChains) {
        const int chains = std::min(kChains, kills - first);
        // Each chain's run is killed at its own moment after the common start.
        std::vector<std::pair<long, int>> order;
        for (int c = 0; c < chains; ++c) order.emplace_back(moment(random), c);
        std::sort(order.begin(), order.end());
        const auto started = std::chrono::steady_clock::now();
        for (int c = 0; c < chains; ++c) pids[c] = start(data[c], script);
        for (const auto& [at, c] : order) {
            std::this_thread::sleep_until(started + std::chrono::microseconds(at));
            ::kill(pids[c], SIGKILL);
        }
        for (int c = 0; c < chains; ++c) {
            ASSERT_EQ(::waitpid(pids[c], &status, 0), pids[c]);
            const long now = passCards(save(c));
            ASSERT_GE(now, cards[c])
                << "kill " << first + c << ": the save does not load or lost cards";
            cards[c] = now;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
