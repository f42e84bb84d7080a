// The game's start-up as the desktop program runs it headless: the options,
// the application object (managers and tables), the launch through the
// offscreen backend, the first frame step of the first scene (the logo) and
// one presented frame. Prints the CLOCK_MONOTONIC time of each stage on
// standard output ("main", "constructed", "launched", "presented", in ns).
//   startup_game            a first launch, in a fresh data folder
//   startup_game DIR        a returning player's launch, with the data folder DIR
//                           (kept; a first run there makes the player)
//   startup_game --frame F  a first launch that also writes the presented frame
//                           to the PNG file F once it has printed its stages

#include "shell/AppDelegate.h"
#include <unistd.h>

#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Runner.h"

#define BENCHRUN_WITH_ENGINE
#include "BenchRun.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    const long long entered = benchrun::monotonicNs();
    const bool frameWanted = argc > 2 && std::string(argv[1]) == "--frame";
    const std::string framePath = frameWanted ? argv[2] : "";
    const std::string existing = argc > 1 && !frameWanted ? argv[1] : "";
    const std::string dir = benchrun::prepareFreshRun("sortfall-startup", existing);
    int result = 0;
    {
        AppDelegate app;
        const long long constructed = benchrun::monotonicNs();
        engine::Headless headless;
        if (!headless.start(&app)) {
            result = 1;
        } else {
            const long long launched = benchrun::monotonicNs();
            headless.frames(1);
            headless.render();
            const long long presented = benchrun::monotonicNs();
            std::printf("main %lld\nconstructed %lld\nlaunched %lld\npresented %lld\n", entered,
                        constructed, launched, presented);
            std::fflush(stdout);
            // The scene has not moved since, so this draw is the same frame.
            if (frameWanted && !headless.screenshot(framePath)) result = 1;
        }
    }
    std::error_code ec;
    if (existing.empty()) std::filesystem::remove_all(dir, ec);
    return result;
}
