#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The sink and the recent lines are shared by every thread that logs; the
// game logs from its one thread, but SDL callbacks may log from others.
struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
    bool toStderr = true;
    LogLevel stderrLevel = LogLevel::Warning;
    std::deque<std::string> history;
};

constexpr std::size_t kHistoryLines = 2000;

// Never destroyed, so destructors that run at exit may still log.
LogState& state() {
    static auto* s = new LogState();
    return *s;
}

void write(LogLevel level, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<std::size_t>(needed));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::function<void(const std::string&)> sink;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.toStderr && level >= s.stderrLevel) std::fprintf(stderr, "%s\n", line.c_str());
        s.history.push_back(line);
        if (s.history.size() > kHistoryLines) s.history.pop_front();
        sink = s.sink;
    }
    // Called outside the lock so a sink may log or install another sink.
    if (sink) sink(line);
}

}  // namespace

#define ENGINE_LOG_AT(name, level)       \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        write(level, format, args);      \
        va_end(args);                    \
    }
ENGINE_LOG_AT(log, LogLevel::Debug)
ENGINE_LOG_AT(logDebug, LogLevel::Debug)
ENGINE_LOG_AT(logWarning, LogLevel::Warning)
ENGINE_LOG_AT(logError, LogLevel::Error)
#undef ENGINE_LOG_AT

void setLogStderrLevel(LogLevel lowest) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stderrLevel = lowest;
}

LogLevel logStderrLevel() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stderrLevel;
}

void setLogSink(std::function<void(const std::string&)> sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = on;
}

std::vector<std::string> recentLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<std::string>(s.history.begin(), s.history.end());
}

void clearRecentLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.history.clear();
}

}  // namespace engine
