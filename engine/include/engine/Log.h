#pragma once
// The log: printf-style lines at three levels. Every line reaches the sink and
// the recent-lines window whatever its level; standard error shows the lines
// at or above a threshold, by default warnings and errors, so a player's
// terminal stays quiet while `--verbose` (or setLogStderrLevel) shows the
// debug lines too. Tests may install a sink to read what was logged (for
// example to check that a bad file gave one clear line).

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

// The debug log: what the game and the data layer note while they work
// ("open xml file :data/modle.xml"). Same as logDebug.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something is wrong but the game goes on with a fallback (a damaged file, a
// missing picture).
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something the player loses by (a save that cannot be written).
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The lowest level written to standard error (default LogLevel::Warning).
void setLogStderrLevel(LogLevel lowest);
LogLevel logStderrLevel();

// Called with every finished line (without newline), of every level.
// Passing an empty function removes the sink.
void setLogSink(std::function<void(const std::string&)> sink);
// Silences stderr whatever the level (tests that expect errors); lines still
// reach the sink.
void setLogToStderr(bool on);

// The last lines logged (a bounded window, oldest first, every level), for the
// script driver's `expect log` and for tests that do not want to install a sink.
std::vector<std::string> recentLogLines();
void clearRecentLogLines();

}  // namespace engine
