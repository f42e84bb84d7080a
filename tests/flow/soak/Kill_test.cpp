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

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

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

TEST(KillTest, EveryKillLeavesACompleteProfile) {
    const fs::path dir =
        fs::temp_directory_path() / ("sortfall-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path script = dir / "session.txt";
    std::ofstream(script) << session();
    const fs::path save = dir / "data" / "game.db";

    // One whole run first, so there is a profile to lose, and its length.
    const auto begun = std::chrono::steady_clock::now();
    pid_t pid = start(dir / "data", script);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begun);
    long cards = passCards(save);
    ASSERT_GT(cards, 3);

    std::mt19937 random(20261223);
    std::uniform_int_distribution<long> moment(0, runTime.count());
    for (int kill = 0; kill < 200; ++kill) {
        pid = start(dir / "data", script);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const long now = passCards(save);
        ASSERT_GE(now, cards) << "kill " << kill << ": the save does not load or lost cards";
        cards = now;
    }
    fs::remove_all(dir);
}

}  // namespace
