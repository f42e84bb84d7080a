// A long session of the random player over every screen: the same rules as
// the soak tests after every frame, and the resident size sampled when the
// session starts (after launch and a first stretch of play) and when it ends.

#include "shell/AppDelegate.h"

#define BENCHRUN_WITH_ENGINE
#include "BenchRun.h"
#include "soak/Monkey.h"
#include <malloc.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// "VmRSS" or "VmHWM" of this process, in kB.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == std::string(field) + ":") {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

// Bytes the program holds on the heap right now (not what the allocator keeps
// from the system), to tell a leak from fragmentation.
double heapMb() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

struct Game {
    std::unique_ptr<engine::Headless> headless;
    std::unique_ptr<AppDelegate> app;
    engine::Headless* start() {
        headless.reset();
        app.reset();
        headless = std::make_unique<engine::Headless>();
        app = std::make_unique<AppDelegate>();
        return headless->start(app.get()) ? headless.get() : nullptr;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::atol(argv[2]) : 2);
    // At most this many frames of warm-up before the start is sampled.
    const long warmUpFrames = argc > 3 ? std::atol(argv[3]) : 2000000;
    const std::string dir = benchrun::prepareFreshRun("sortfall-monkey");

    Game game;
    engine::Headless* headless = game.start();
    if (headless == nullptr) {
        std::fprintf(stderr, "monkey_soak: the game did not start\n");
        return 1;
    }
    const std::string save = dir + "/game.db";
    // The warm-up plays until it has opened the screens a random player
    // reaches (or gives up), so every picture they show is already cached.
    soak::Monkey warmUp(seed + 1000, headless, save, [&] { return headless = game.start(); });
    soak::MonkeyReport warm;
    const char* const wanted[] = {"menu", "map",  "level selection", "round",      "pause window",
                                  "help", "shop", "lost window",     "exit dialog"};
    for (long played = 0; played < warmUpFrames; played += 10000) {
        warm = warmUp.play(played + 10000);
        bool all = true;
        for (const char* w : wanted) all = all && warm.screens.count(w) > 0;
        if (all || !warm.breach.empty()) break;
    }
    // Both samples are taken in the same place: a fresh launch shown up to
    // its main menu, so what differs is what the session left behind.
    auto atTheMenu = [&] {
        headless = game.start();
        if (headless) headless->frames(150);
    };
    atTheMenu();
    const long rssStart = statusKb("VmRSS");
    const double heapStart = heapMb();
    const auto begun = std::chrono::steady_clock::now();
    soak::Monkey monkey(seed, headless, save, [&] { return headless = game.start(); });
    const soak::MonkeyReport report = monkey.play(frames);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    atTheMenu();
    const long rssEnd = statusKb("VmRSS");
    const double heapEnd = heapMb();

    std::string screens;
    for (const std::string& s : report.screens) screens += s + "; ";
    std::printf("frames %ld in %.1f s (%.1f us a frame), %ld actions, %ld relaunches\n",
                report.frames, seconds, 1e6 * seconds / double(report.frames), report.actions,
                report.relaunches);
    std::string warmScreens;
    for (const std::string& s : warm.screens) warmScreens += s + "; ";
    std::printf("warm-up: %ld frames, screens: %s\n", warm.frames, warmScreens.c_str());
    std::printf("screens: %s\n", screens.c_str());
    std::printf("most nodes on a frame: %d\n", report.maxNodes);
    std::printf(
        "resident: %.1f MB at the start, %.1f MB at the end (growth %+.2f MB), peak %.1f MB\n",
        rssStart / 1024.0, rssEnd / 1024.0, (rssEnd - rssStart) / 1024.0,
        statusKb("VmHWM") / 1024.0);
    std::printf("heap in use: %.2f MB at the start, %.2f MB at the end (growth %+.3f MB)\n",
                heapStart, heapEnd, heapEnd - heapStart);
    std::printf("rules: %s\n",
                report.breach.empty() ? "held on every frame" : report.breach.c_str());
    game.headless.reset();
    game.app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return report.breach.empty() ? 0 : 1;
}
