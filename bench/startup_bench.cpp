// Process start to the first presented frame: the game (startup_game, the
// logo through the real application object) against the floor
// (startup_floor: the same SDL libraries started, the logo atlas decoded,
// uploaded and presented once), each started afresh many times in turn.
// The game runs both as a first launch (a fresh data folder each time) and as
// a returning player (one data folder, made by a first run and kept). Both
// programs first write their presented frame once, and the bench stops when
// the two differ in a single pixel. Prints the medians, the ratios and where
// the game's time goes.
//   startup_bench [RUNS]

#include "BenchRun.h"
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program and reads its "stage ns" lines, as times since the spawn.
bool run(const std::vector<std::string>& argv, std::map<std::string, double>& stagesMs) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const long long start = benchrun::monotonicNs();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    stagesMs.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) {
            stagesMs[line.substr(0, space)] =
                double(std::atoll(line.c_str() + space + 1) - start) / 1e6;
        }
        at = end + 1;
    }
    return stagesMs.count("presented") != 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Where a launch's time goes, from its stages' medians.
void printStages(const char* what, std::map<std::string, std::vector<double>>& game,
                 double floorMs) {
    const double gameMs = median(game["presented"]);
    const double mainMs = median(game["main"]), constructedMs = median(game["constructed"]),
                 launchedMs = median(game["launched"]);
    std::printf(
        "%s: %.2f ms, ratio %.3f to the floor; %.2f ms to main (loading libraries), "
        "%.2f ms the application object (managers, tool table), %.2f ms the launch "
        "(profile, word tables, first scene), %.2f ms the first frame step and draw\n",
        what, gameMs, gameMs / floorMs, mainMs, constructedMs - mainMs, launchedMs - constructedMs,
        gameMs - launchedMs);
}

// The PNG file's pixels as ARGB8888, or empty when it cannot be read.
std::vector<std::uint32_t> framePixels(const std::string& path, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* argb =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    std::vector<std::uint32_t> pixels;
    if (argb != nullptr) {
        w = argb->w;
        h = argb->h;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
            pixels.insert(pixels.end(), row, row + w);
        }
    }
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    return pixels;
}

// One presented frame of each program, compared pixel by pixel.
bool sameFirstFrame(const std::string& dir) {
    const std::string gameFrame = dir + "-game.png", floorFrame = dir + "-floor.png";
    std::map<std::string, double> stages;
    if (!run({SORTFALL_STARTUP_GAME, "--frame", gameFrame}, stages) ||
        !run({SORTFALL_STARTUP_FLOOR, SORTFALL_BUILT_RESOURCES, floorFrame}, stages)) {
        std::fprintf(stderr, "startup_bench: a program failed to write its frame\n");
        return false;
    }
    int gw = 0, gh = 0, fw = 0, fh = 0;
    const std::vector<std::uint32_t> game = framePixels(gameFrame, gw, gh);
    const std::vector<std::uint32_t> floor = framePixels(floorFrame, fw, fh);
    std::remove(gameFrame.c_str());
    std::remove(floorFrame.c_str());
    if (game.empty() || gw != fw || gh != fh) {
        std::fprintf(stderr, "startup_bench: frames of %dx%d and %dx%d\n", gw, gh, fw, fh);
        return false;
    }
    std::size_t differ = 0, first = 0;
    for (std::size_t i = game.size(); i-- > 0;) {
        if (game[i] != floor[i]) {
            ++differ;
            first = i;
        }
    }
    if (differ != 0) {
        std::fprintf(stderr,
                     "startup_bench: the floor's first frame differs from the game's in %zu "
                     "pixels (first at %zu, %zu: %08x against %08x)\n",
                     differ, first % static_cast<std::size_t>(gw),
                     first / static_cast<std::size_t>(gw), floor[first], game[first]);
        return false;
    }
    std::printf("first frames: the same, pixel for pixel (%dx%d)\n", gw, gh);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::string returningDir =
        "/tmp/sortfall-startup-returning-" + std::to_string(::getpid());
    const std::vector<std::string> floorArgs = {SORTFALL_STARTUP_FLOOR, SORTFALL_BUILT_RESOURCES};
    const std::vector<std::string> firstArgs = {SORTFALL_STARTUP_GAME};
    const std::vector<std::string> returningArgs = {SORTFALL_STARTUP_GAME, returningDir};
    std::map<std::string, std::vector<double>> first, returning;
    std::vector<double> floor;
    std::map<std::string, double> stages;
    if (!sameFirstFrame(returningDir)) return 1;
    bool ok = run(returningArgs, stages);  // makes the returning player
    for (int i = 0; ok && i < runs; ++i) {
        if (!run(floorArgs, stages)) {
            std::fprintf(stderr, "startup_bench: the floor program failed\n");
            ok = false;
            break;
        }
        floor.push_back(stages["presented"]);
        for (auto* mode : {&first, &returning}) {
            if (!run(mode == &first ? firstArgs : returningArgs, stages)) {
                std::fprintf(stderr, "startup_bench: the game program failed\n");
                ok = false;
                break;
            }
            for (const auto& s : stages) (*mode)[s.first].push_back(s.second);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(returningDir, ec);
    if (!ok) return 1;
    const double floorMs = median(floor);
    std::printf("floor %.2f ms to the first presented frame (medians of %d runs)\n", floorMs, runs);
    printStages("first launch", first, floorMs);
    printStages("returning player", returning, floorMs);
    return 0;
}
