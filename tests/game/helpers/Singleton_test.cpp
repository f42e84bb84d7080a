#include "helpers/Singleton.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct QuietManager : Singleton<QuietManager> {
    int value = 7;
};
struct LoudManager;
}  // namespace

template <>
struct SingletonTraits<LoudManager> {
    static constexpr bool kLogWhenMissing = true;
};

namespace {

struct LoudManager : Singleton<LoudManager> {
    int value = 9;
};

// Both accessors answer a pointer; a caller cannot take a reference to a
// missing manager by accident.
static_assert(std::is_same_v<decltype(QuietManager::getSingleton()), QuietManager*>);
static_assert(std::is_same_v<decltype(QuietManager::getSingletonPtr()), QuietManager*>);

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::setLogToStderr(true);
    }
    int missingLines() const {
        int n = 0;
        for (const std::string& line : lines_) n += line == "ms_Singleton is NULL";
        return n;
    }
    std::vector<std::string> lines_;
};

// This program is built with assertions on. The accessors below run with no
// instance registered and return: had either kept an assertion, the test would
// abort here. Singleton.h has no NDEBUG branch, so a release build takes the
// very same path and answers null as well.
TEST_F(SingletonTest, MissingManagerAnswersNullAndLogsOnlyWhenAsked) {
    EXPECT_EQ(QuietManager::getSingleton(), nullptr);
    EXPECT_EQ(QuietManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(missingLines(), 0);

    EXPECT_EQ(LoudManager::getSingleton(), nullptr);
    EXPECT_EQ(LoudManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(missingLines(), 2);  // one line per call

    // The pattern game code uses: the body simply does not run.
    bool ran = false;
    if (QuietManager* m = QuietManager::getSingletonPtr()) ran = m->value != 0;
    EXPECT_FALSE(ran);
}

TEST_F(SingletonTest, RegisteredFromConstructionToDestruction) {
    {
        LoudManager loud;
        QuietManager quiet;
        EXPECT_EQ(LoudManager::getSingleton(), &loud);
        EXPECT_EQ(LoudManager::getSingletonPtr(), &loud);
        EXPECT_EQ(QuietManager::getSingleton(), &quiet);
        EXPECT_EQ(QuietManager::getSingletonPtr()->value, 7);
        EXPECT_EQ(missingLines(), 0);
    }
    EXPECT_EQ(LoudManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(QuietManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(missingLines(), 1);
}

TEST_F(SingletonTest, AStraySecondInstanceDoesNotClearTheRegisteredOne) {
    auto first = std::make_unique<QuietManager>();
    auto second = std::make_unique<QuietManager>();
    EXPECT_EQ(QuietManager::getSingletonPtr(), second.get());  // the newest one registers
    first.reset();
    EXPECT_EQ(QuietManager::getSingletonPtr(), second.get());
    second.reset();
    EXPECT_EQ(QuietManager::getSingletonPtr(), nullptr);
}

}  // namespace
