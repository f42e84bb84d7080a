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
    // One run per data folder: prepareRun takes the folder's lock and fails
    // when another process holds it (the desktop game sets this).
    bool oneInstance = false;
    // The folder under $XDG_CONFIG_HOME (or ~/.config) where the window keeps
    // its size, place and full-screen state between runs; none when empty.
    std::string configName;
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
// With oneInstance it then takes the data folder's lock (InstanceLock.h)
// before the settings store may read. False (with a line on stderr or in the
// log) when the temporary folder cannot be made or another process holds the
// lock.
bool prepareRun(const RunOptions& options);

// Runs until the Director's end is requested (window closed, script done).
// 0 on success; non-zero when the window cannot open, the launch hook fails
// or the script stops on an error.
int runApplication(Application& app, const RunOptions& options);

}  // namespace engine
