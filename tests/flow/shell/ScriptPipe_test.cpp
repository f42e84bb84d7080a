// The real game program played from another program: `sortfall --headless
// --script -` reads commands from a pipe and answers each dump at once, so the
// caller can read the scene before it decides what to send next.

#include "ScriptPipeDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ScriptPipeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("sortfall-pipe-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        for (const char* sub : {"tmp", "home", "xdg"}) fs::create_directories(dir_ / sub);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The game with a private TMPDIR, HOME and XDG_DATA_HOME, so the test sees
    // where it writes.
    pipetest::GameProcess start(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--script", "-"});
        return pipetest::GameProcess(SORTFALL_GAME, args,
                                     {{"TMPDIR", (dir_ / "tmp").string()},
                                      {"HOME", (dir_ / "home").string()},
                                      {"XDG_DATA_HOME", (dir_ / "xdg").string()}});
    }

    std::vector<fs::path> entries(const char* sub) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_ / sub)) found.push_back(e.path());
        return found;
    }

    fs::path dir_;
};

TEST_F(ScriptPipeTest, AnswersEachDumpAtOnceAndPlaysInATemporaryFolder) {
    pipetest::GameProcess game = start({"--verbose"});
    ASSERT_TRUE(game.running());

    game.send("frames 95\ndump\n");
    std::vector<pipetest::DumpNode> first;
    std::string error;
    ASSERT_TRUE(game.readDump(first, error)) << error;

    // The run is waiting for its next command: its settings are in a fresh
    // folder under TMPDIR, not in the player's data folder.
    const std::vector<fs::path> scratch = entries("tmp");
    ASSERT_EQ(scratch.size(), 1u);
    EXPECT_EQ(scratch[0].filename().string().rfind("sortfall-", 0), 0u) << scratch[0];
    EXPECT_TRUE(fs::exists(scratch[0] / "UserDefault.xml"));
    EXPECT_TRUE(entries("xdg").empty());
    EXPECT_TRUE(entries("home").empty());

    // A node read from the dump is where a tap would reach it.
    for (const pipetest::DumpNode& node : first) {
        EXPECT_GE(node.opacity, 0);
        EXPECT_LE(node.opacity, 255);
        EXPECT_GE(node.width, 0.f);
        EXPECT_GE(node.height, 0.f);
    }
    if (!first.empty()) {
        EXPECT_EQ(first[0].depth, 0) << "the running scene comes first";
    }

    game.send("tap 320 568\nexpect log \"open xml file :data/\"\ndump\n");
    std::vector<pipetest::DumpNode> second;
    ASSERT_TRUE(game.readDump(second, error)) << error;

    game.closeInput();
    EXPECT_EQ(game.wait(), 0) << game.errors();
    EXPECT_NE(game.errors().find("open xml file :data/"), std::string::npos)
        << "--verbose shows the debug log";
    EXPECT_TRUE(entries("tmp").empty()) << "the temporary folder goes with the run";
    EXPECT_TRUE(entries("xdg").empty());
    EXPECT_TRUE(entries("home").empty());
}

TEST_F(ScriptPipeTest, TheExitStatusAndTheTerminalSayWhatHappened) {
    const struct {
        std::vector<std::string> args;
        const char* script;
        int status;
        const char* inErrors;     // empty: nothing to find
        const char* notInErrors;  // empty: nothing to miss
    } cases[] = {
        // a player's terminal shows no debug lines
        {{}, "frames 2\n", 0, "", "open xml file"},
        {{"--data-dir", "DATA"},
         "frames 2\nexpect log \"open xml file :data/\"\n",
         0,
         "",
         "open xml file"},
        {{},
         "frames 1\nexpect no log \"open xml file\"\n",
         1,
         "line 2: a line logged contains \"open xml file",
         ""},
        {{}, "expect nothing\n", 1, "the forms are: expect scene CLASS", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            if (a == "DATA") a = (dir_ / "data").string();
        }
        pipetest::GameProcess game = start(args);
        game.send(c.script);
        game.closeInput();
        EXPECT_EQ(game.wait(), c.status) << c.script << game.errors();
        if (*c.inErrors) {
            EXPECT_NE(game.errors().find(c.inErrors), std::string::npos)
                << c.script << game.errors();
        }
        if (*c.notInErrors) {
            EXPECT_EQ(game.errors().find(c.notInErrors), std::string::npos)
                << c.script << game.errors();
        }
        EXPECT_TRUE(entries("tmp").empty()) << c.script;
    }
    EXPECT_TRUE(fs::exists(dir_ / "data" / "UserDefault.xml")) << "--data-dir is used as given";
    EXPECT_TRUE(fs::exists(dir_ / "data" / "game.db")) << "the profile is saved at the end";
}

}  // namespace
