#pragma once
// The debug log: printf-style lines to stderr. Tests may install a sink to read
// what was logged (for example to check that a bad file gave one clear line).

#include <functional>
#include <string>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called with every finished line (without newline) in addition to stderr.
// Passing an empty function removes the sink.
void setLogSink(std::function<void(const std::string&)> sink);
// Silences stderr (tests that expect errors); lines still reach the sink.
void setLogToStderr(bool on);

// The last lines logged (a bounded window, oldest first), for the script
// driver's `expect log` and for tests that do not want to install a sink.
std::vector<std::string> recentLogLines();
void clearRecentLogLines();

}  // namespace engine
