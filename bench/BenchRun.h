#pragma once
// Small pieces the start-up and memory benchmarks share: the monotonic clock
// in nanoseconds, and (with the engine) a fresh data folder for a run of the
// game, as a first launch has.

#include <unistd.h>

#ifdef BENCHRUN_WITH_ENGINE
#include "engine/Log.h"
#include "engine/Runner.h"
#endif

#include <ctime>
#include <filesystem>
#include <string>

namespace benchrun {

inline long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

#ifdef BENCHRUN_WITH_ENGINE
// Makes an empty data folder named after `what` and the process, and points the
// run at it headless; the caller removes it. With `existing`, the run uses
// that folder as it is (a returning player's) and the caller keeps it.
inline std::string prepareFreshRun(const std::string& what, const std::string& existing = "") {
    const std::string dir =
        !existing.empty()
            ? existing
            : (std::filesystem::temp_directory_path() / (what + "-" + std::to_string(::getpid())))
                  .string();
    std::filesystem::create_directories(dir);
    engine::RunOptions options;
    options.headless = true;
    options.dataDir = dir;
    engine::prepareRun(options);
    engine::setLogToStderr(false);
    return dir;
}
#endif

}  // namespace benchrun
