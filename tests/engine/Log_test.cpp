/*
 * Checks the three places a logged line can go: a sink callback, the list of recent lines and
 * standard error. These settings belong to the whole process, so the fixture sets them before each
 * test and puts the sink and the stderr switch back afterwards. Its sink collects lines in a
 * vector that the tests compare with what they logged.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        // Lines left by earlier tests would make the history differ from what this test's sink
        // collects.
        engine::clearRecentLogLines();
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does, or a later log
        // call would write into a destroyed vector.
        engine::setLogSink({});
        engine::setLogToStderr(true);
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, SinkGetsFormattedLinesWithoutTrailingNewline) {
    engine::log("open xml file :%s", "data/modle.xml");
    engine::log("%d of %d\n", 3, 40);
    engine::log("%s", "");
    // An empty message still counts as a line, which makes three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "open xml file :data/modle.xml");
    EXPECT_EQ(lines[1], "3 of 40");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(engine::recentLogLines(), lines);
}

TEST_F(LogTest, LongLinesAreNotCut) {
    std::string big(10000, 'x');
    engine::log("[%s]", big.c_str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[" + big + "]");
}

TEST_F(LogTest, RemovedSinkHearsNothingButHistoryKeepsLines) {
    engine::setLogSink({});
    engine::log("after");
    EXPECT_TRUE(lines.empty());
    ASSERT_FALSE(engine::recentLogLines().empty());
    EXPECT_EQ(engine::recentLogLines().back(), "after");
}

// The sink logs from inside its own call, so a plain mutex held while the sink runs would hang
// here. The depth counter lets just the first line echo; otherwise each echo would cause another.
TEST_F(LogTest, SinkMayLogWithoutDeadlock) {
    int depth = 0;
    engine::setLogSink([&](const std::string& line) {
        lines.push_back(line);
        if (depth++ == 0) engine::log("echo %s", line.c_str());
    });
    engine::log("first");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "echo first"}));
}

// Standard error shows warnings and errors unless the threshold is lowered (as
// --verbose does); the sink and the recent lines get every level.
TEST_F(LogTest, StderrShowsTheLevelsFromItsThreshold) {
    engine::setLogToStderr(true);
    // TearDown does not reset the threshold, so the test saves it here and restores it at its end.
    const engine::LogLevel saved = engine::logStderrLevel();
    EXPECT_EQ(saved, engine::LogLevel::Warning) << "a player's terminal shows no debug lines";
    const struct {
        engine::LogLevel threshold;
        const char* shown;
    } cases[] = {
        {engine::LogLevel::Debug, "debug 1\ndebug 2\nwarning 3\nerror 4\n"},
        {engine::LogLevel::Warning, "warning 3\nerror 4\n"},
        {engine::LogLevel::Error, "error 4\n"},
    };
    for (const auto& c : cases) {
        lines.clear();
        engine::setLogStderrLevel(c.threshold);
        ::testing::internal::CaptureStderr();
        // Plain log counts as debug: a threshold of Warning hides it together with logDebug.
        engine::log("debug %d", 1);
        engine::logDebug("debug %d", 2);
        engine::logWarning("warning %d", 3);
        engine::logError("error %d", 4);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown);
        EXPECT_EQ(lines, (std::vector<std::string>{"debug 1", "debug 2", "warning 3", "error 4"}));
    }
    // The switch outranks the threshold: it is still at Error from the last case, yet the error
    // below stays off stderr.
    engine::setLogToStderr(false);
    ::testing::internal::CaptureStderr();
    engine::logError("silent");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines.back(), "silent");
    engine::setLogStderrLevel(saved);
}

}  // namespace
