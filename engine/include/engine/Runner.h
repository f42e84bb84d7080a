#pragma once
// The desktop entry: command-line options, then either a window (real clock,
// frames paced by the animation interval) or the offscreen driver reading a
// script. main() parses the options, calls prepareRun, creates the
// Application and calls runApplication.

#include <cstdint>
#include <string>

namespace engine {

class Application;

struct RunOptions {
    bool headless = false;  // --headless (implied by --script)
    std::string script;     // --script FILE; "-" or none (headless) reads stdin
    int windowWidth = 0;    // --window WxH; 0: fit the screen at 640:1136
    int windowHeight = 0;
    bool fullscreen = false;        // --fullscreen
    std::string dataDir;            // --data-dir DIR: the writable folder
    std::int64_t wallClock = 0;     // --clock EPOCH: the wall clock's first second
    bool verbose = false;           // --verbose / -v: debug log lines on stderr too
    bool help = false;              // --help / -h
    bool version = false;           // --version (no short form: -v is --verbose)
    std::string title;              // the window title; the program's name by default
    std::string icon = "icon.png";  // the window icon, a resource; none when absent
};

// False with a message for unknown options or bad values.
bool parseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);
std::string runOptionsHelp(const std::string& program);

// Applies what must hold before the Application is built: the log's
// threshold, the writable folder and the wall clock's start, so that a run
// given --clock draws the same random sequence every time. A headless run
// without --data-dir gets a fresh temporary folder (one a process, removed at
// its exit), never the player's real save. runApplication applies them again,
// which also makes the settings store read its file anew from that folder.
// False (with a log line) when the temporary folder cannot be made.
bool prepareRun(const RunOptions& options);

// Runs until the Director's end is requested (window closed, script done).
// 0 on success; non-zero when the window cannot open, the launch hook fails
// or the script stops on an error.
int runApplication(Application& app, const RunOptions& options);

}  // namespace engine
