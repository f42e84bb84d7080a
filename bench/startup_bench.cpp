// Process start to the first presented frame: the game (startup_game, the
// logo through the real application object) against the floor
// (startup_floor: the same SDL libraries started, the logo atlas decoded,
// uploaded and presented once), each started afresh many times in turn.
// Prints the medians, the ratio (goal <= 1.3) and where the game's time goes.
//   startup_bench [RUNS]

#include "BenchRun.h"
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::vector<std::string> floorArgs = {SORTFALL_STARTUP_FLOOR, SORTFALL_BUILT_RESOURCES};
    const std::vector<std::string> gameArgs = {SORTFALL_STARTUP_GAME};
    std::map<std::string, std::vector<double>> game;
    std::vector<double> floor;
    for (int i = 0; i < runs; ++i) {
        std::map<std::string, double> stages;
        if (!run(floorArgs, stages)) {
            std::fprintf(stderr, "startup_bench: the floor program failed\n");
            return 1;
        }
        floor.push_back(stages["presented"]);
        if (!run(gameArgs, stages)) {
            std::fprintf(stderr, "startup_bench: the game program failed\n");
            return 1;
        }
        for (const auto& s : stages) game[s.first].push_back(s.second);
    }
    const double floorMs = median(floor), gameMs = median(game["presented"]);
    std::printf("floor %.2f ms, game %.2f ms to the first presented frame (medians of %d runs)\n",
                floorMs, gameMs, runs);
    std::printf("ratio %.3f (goal <= 1.3)\n", gameMs / floorMs);
    const double mainMs = median(game["main"]), constructedMs = median(game["constructed"]),
                 launchedMs = median(game["launched"]);
    std::printf(
        "game: %.2f ms to main (loading libraries), %.2f ms the application object "
        "(managers, tool table), %.2f ms the launch (profile, word tables, first scene), "
        "%.2f ms the first frame step and draw\n",
        mainMs, constructedMs - mainMs, launchedMs - constructedMs, gameMs - launchedMs);
    return 0;
}
