// The table tool and the save inspector, run as the build and support run them.

#include "BuildSettingsDefaults.h"
#include "GameTestUtil.h"
#include "TableCipher.h"
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string run(const std::string& cmd, int& status) {
    std::string out;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    status = ::pclose(pipe);
    return out;
}

class ToolsTest : public gametest::DataTest {
  protected:
    std::string defaultKeyFile() {
        const std::string path = dir_.string() + "/profile.key";
        gametest::writeText(path, std::string(buildsettings::defaults::kProfileKey,
                                              sizeof(buildsettings::defaults::kProfileKey)) +
                                      "\n");
        return path;
    }
};

TEST_F(ToolsTest, SaveInspectorPrintsTheProfile) {
    int status = 0;
    const std::string out = run(std::string(SAVEINSPECT) + " --key-file " + defaultKeyFile() + " " +
                                    SORTFALL_FIXTURES + "/snapshot.game.db",
                                status);
    EXPECT_EQ(status, 0);
    for (const char* line :
         {"gold: 100\n", "sound: off\n", "  id 1007 count 1\n", "  id 1002 count 4\n",
          "best score: 12345\n", "   1. tag 11 score 9000\n", "  10. tag 20 score 200\n",
          "round snapshot: held (736 bytes)\n", "  level index 25, rule id 35, sequence 1\n",
          "  score 12345, combo 3, health 2, progress 42.50\n", "  items 2\n",
          "     2. x 320.0 y 410.5 flicked 0 landed 1\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    }
    const std::string fresh = run(std::string(SAVEINSPECT) + " --key-file " + defaultKeyFile() +
                                      " " + SORTFALL_FIXTURES + "/new-player.game.db",
                                  status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(fresh.find("sound: on\n"), std::string::npos);
    EXPECT_NE(fresh.find("round snapshot: none\n"), std::string::npos);
}

TEST_F(ToolsTest, SaveInspectorRefusesUnsoundFiles) {
    gametest::writeText(dir_.string() + "/bad.db", std::string(32, 'q'));
    gametest::writeText(dir_.string() + "/cut.db", std::string(20, 'q'));
    int status = 0;
    for (const char* name : {"bad.db", "cut.db", "missing.db"}) {
        run(std::string(SAVEINSPECT) + " " + dir_.string() + "/" + name + " 2>/dev/null", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name;
    }
    run(std::string(SAVEINSPECT) + " 2>/dev/null", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

TEST_F(ToolsTest, TableToolRoundTripsWithRandomMaskAndFill) {
    const std::string plain = dir_.string() + "/t.xml";
    const std::string text = gametest::records({"<typeid>1007</typeid>"});
    gametest::writeText(plain, text);
    int status = 0;
    run(std::string(TABLETOOL) + " encrypt " + plain + " " + plain + ".a", status);
    ASSERT_EQ(status, 0);
    run(std::string(TABLETOOL) + " encrypt " + plain + " " + plain + ".b", status);
    ASSERT_EQ(status, 0);
    const auto a = gametest::readBytes(plain + ".a");
    EXPECT_EQ(a.size() % 16, 0u);
    EXPECT_NE(a, gametest::readBytes(plain + ".b"));  // fresh mask and fill each time
    std::string back;
    ASSERT_TRUE(tablecipher::decryptTable(a, gametest::tableKey(), back));
    EXPECT_EQ(back, text);
    run(std::string(TABLETOOL) + " decrypt " + plain + ".b " + plain + ".c", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(gametest::readBytes(plain + ".c"), gametest::readBytes(plain));
    run(std::string(TABLETOOL) + " decrypt " + plain + " " + plain + ".d 2>/dev/null", status);
    EXPECT_NE(status, 0);
}

TEST_F(ToolsTest, BuiltTablesMatchTheirSources) {
    for (const char* name : {"propinfo.xml", "begeingprop.xml"}) {
        std::string text;
        ASSERT_TRUE(tablecipher::decryptTable(
            gametest::readBytes(std::string(SORTFALL_BUILT_RESOURCES) + "/data/" + name),
            gametest::tableKey(), text))
            << name;
        const auto src =
            gametest::readBytes(std::string(SORTFALL_SOURCE_DIR) + "/data-src/" + name);
        EXPECT_EQ(text, std::string(src.begin(), src.end())) << name;
    }
}

}  // namespace
