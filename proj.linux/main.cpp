// The desktop entry: the game's application object, the command-line options,
// then the window or the headless driver until the game ends.

#include "shell/AppDelegate.h"

#include "engine/Runner.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    engine::RunOptions options;
    std::string error;
    if (!engine::parseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), engine::runOptionsHelp(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", engine::runOptionsHelp(argv[0]).c_str());
        return 0;
    }
    options.title = "Sortfall";
    options.oneInstance = true;
    options.configName = "sortfall";
    // Before the application object: its managers seed the random sequence
    // from the wall clock and open the profile in the data folder.
    if (!engine::prepareRun(options)) return 1;
    AppDelegate app;
    return engine::runApplication(app, options);
}
