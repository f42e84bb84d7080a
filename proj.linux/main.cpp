// The desktop entry: the game's application object, the command-line options,
// then the window or the headless driver until the game ends.

#include "shell/AppDelegate.h"

#include "engine/FileUtils.h"
#include "engine/Runner.h"

#include <cstdio>
#include <string>

namespace {

// Without its pictures, tables and sounds the game would show an empty round,
// so it says where it looked and stops.
bool resourcesFound() {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    if (files.hasResourceFolder()) return true;
    std::string where;
    for (const std::string& dir : files.resourceCandidates())
        where += (where.empty() ? "" : ", ") + dir;
    std::fprintf(stderr,
                 "sortfall: cannot find the game's resources (looked in %s); set "
                 "SORTFALL_RESOURCES to their folder\n",
                 where.empty() ? "no folder" : where.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    engine::RunOptions options;
    std::string error;
    if (!engine::parseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), engine::runOptionsHelp(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::printf(
            "%sIn a round, Left or A sends the lowest word to the left, Right or D to the "
            "right, and P pauses.\n",
            engine::runOptionsHelp(argv[0]).c_str());
        return 0;
    }
    if (options.version) {
        std::printf("sortfall %s\n", SORTFALL_VERSION);
        return 0;
    }
    if (!resourcesFound()) return 1;
    options.title = "Sortfall";
    options.oneInstance = true;
    options.configName = "sortfall";
    // Before the application object: its managers seed the random sequence
    // from the wall clock and open the profile in the data folder.
    if (!engine::prepareRun(options)) return 1;
    AppDelegate app;
    return engine::runApplication(app, options);
}
