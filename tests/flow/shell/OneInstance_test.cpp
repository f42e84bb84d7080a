// One game per data folder: a second copy says that one is already running
// and exits non-zero before it opens, cleans or writes anything there; the
// first one's lock goes with its process, however it ends.

#include "ScriptPipeDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class OneInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sortfall-one-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "home");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<pipetest::GameProcess> start() {
        return std::make_unique<pipetest::GameProcess>(
            SORTFALL_GAME,
            std::vector<std::string>{"--headless", "--script", "-", "--data-dir",
                                     (dir_ / "data").string()},
            std::vector<std::pair<std::string, std::string>>{{"HOME", (dir_ / "home").string()}});
    }
    // Plays a few frames and waits for the dump, so the game is surely up.
    static void playUp(pipetest::GameProcess& game) {
        game.send("frames 5\ndump\n");
        std::vector<pipetest::DumpNode> nodes;
        std::string error;
        ASSERT_TRUE(game.readDump(nodes, error)) << error;
    }
    fs::path dir_;
};

TEST_F(OneInstanceTest, ASecondCopyLeavesTheFolderAloneAndTheLockDiesWithTheFirst) {
    auto first = start();
    playUp(*first);
    if (HasFatalFailure()) return;
    // The first one's save in progress, as a second copy would find it.
    const fs::path inProgress = dir_ / "data" / "game.db.tmp";
    std::ofstream(inProgress) << "half a save";
    const auto settingsTime = fs::last_write_time(dir_ / "data" / "UserDefault.xml");

    auto second = start();
    second->send("frames 5\n");
    EXPECT_NE(second->wait(), 0);
    EXPECT_NE(second->errors().find("already running with the data folder"), std::string::npos)
        << second->errors();
    EXPECT_TRUE(fs::exists(inProgress)) << "the second copy cleaned the first one's save";
    EXPECT_EQ(fs::last_write_time(dir_ / "data" / "UserDefault.xml"), settingsTime);

    first.reset();  // killed, as a crash ends it
    auto third = start();
    playUp(*third);
    EXPECT_EQ(third->wait(), 0) << third->errors();
    EXPECT_FALSE(fs::exists(inProgress)) << "the next game starts and cleans up as usual";
}

}  // namespace
