// The game's start-up as the desktop program runs it headless: the options,
// the application object (managers and tables), the launch through the
// offscreen backend, the first frame step of the first scene (the logo) and
// one presented frame. Prints the CLOCK_MONOTONIC time of each stage on
// standard output ("main", "constructed", "launched", "presented", in ns).
//   startup_game

#include "shell/AppDelegate.h"
#include <unistd.h>

#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main() {
    const long long entered = monotonicNs();
    // A fresh data folder, as a first launch has.
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("sortfall-startup-" + std::to_string(::getpid())))
                          .string();
    std::filesystem::create_directories(dir);
    engine::RunOptions options;
    options.headless = true;
    options.dataDir = dir;
    engine::prepareRun(options);
    engine::setLogToStderr(false);
    int result = 0;
    {
        AppDelegate app;
        const long long constructed = monotonicNs();
        engine::Headless headless;
        if (!headless.start(&app)) {
            result = 1;
        } else {
            const long long launched = monotonicNs();
            headless.frames(1);
            headless.render();
            const long long presented = monotonicNs();
            std::printf("main %lld\nconstructed %lld\nlaunched %lld\npresented %lld\n", entered,
                        constructed, launched, presented);
            std::fflush(stdout);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}
