#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::clearRecentLogLines();
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::setLogToStderr(true);
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, SinkGetsFormattedLinesWithoutTrailingNewline) {
    engine::log("open xml file :%s", "data/modle.xml");
    engine::log("%d of %d\n", 3, 40);
    engine::log("%s", "");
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

TEST_F(LogTest, SinkMayLogWithoutDeadlock) {
    int depth = 0;
    engine::setLogSink([&](const std::string& line) {
        lines.push_back(line);
        if (depth++ == 0) engine::log("echo %s", line.c_str());
    });
    engine::log("first");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "echo first"}));
}

TEST_F(LogTest, StderrCarriesTheLineWhenOn) {
    engine::setLogToStderr(true);
    ::testing::internal::CaptureStderr();
    engine::log("to stderr %d", 7);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "to stderr 7\n");
    engine::setLogToStderr(false);
    ::testing::internal::CaptureStderr();
    engine::log("silent");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines.back(), "silent");
}

}  // namespace
