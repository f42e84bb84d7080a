// The front screens with pictures missing from the resources, and with a
// settings file and a save that cannot be read: one log line each, empty
// nodes, and the screens still work.

#include "ShellDriver.h"
#include "map/smallLevelScene.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/MallScene.h"
#include "windows/HelpWin.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

class BadInputTest : public flow::ShellFlowTest {
  protected:
    // The built resources without the named files.
    void resourcesWithout(const std::set<std::string>& missing) {
        const std::filesystem::path res = dir_ / "res";
        std::filesystem::create_directories(res);
        for (const auto& entry : std::filesystem::directory_iterator(SORTFALL_BUILT_RESOURCES)) {
            const std::string name = entry.path().filename().string();
            if (missing.count(name) == 0) std::filesystem::create_symlink(entry.path(), res / name);
        }
        engine::FileUtils::getInstance().setSearchPaths({res.string() + "/"});
    }
    static void writeGarbage(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "\x01\x02 not what it should be \xff";
    }
};

TEST_F(BadInputTest, MissingPicturesLeaveEmptyNodesAndWorkingScreens) {
    resourcesWithout({"LOGO-hd.plist", "star.png", "help_2.png", "ShBuy.png", "ShopFrame.png"});
    launch();
    EXPECT_TRUE(logged("LOGO-hd.plist"));
    frames(kLogoFrames);
    settle();
    ASSERT_NE(screen<FirstInerface>(), nullptr);
    EXPECT_TRUE(logged("star.png"));
    // The star is an empty button, so it takes no touch; the others answer.
    EXPECT_EQ(menuButton(kStar)->getContentSize().width, 0.f);
    tapMenu(kHelp);
    EXPECT_TRUE(logged("help_2.png"));
    HelpWin* help = find<HelpWin>();
    ASSERT_NE(help, nullptr);
    tapNode(onlyItem(help->getChildByTag(HelpWin::kMenuTag)));
    EXPECT_EQ(FirstInerface::m_winShowID, 0);

    tapMenu(kShop);
    EXPECT_TRUE(logged("ShBuy.png"));
    MallScene* shop = find<MallScene>();
    ASSERT_NE(shop, nullptr);
    shot("bad-input-shop");
    for (const auto& child : shop->getChildren())
        if (dynamic_cast<engine::Menu*>(child.get())) tapNode(onlyItem(child.get()));
    EXPECT_EQ(find<MallScene>(), nullptr);
    EXPECT_EQ(FirstInerface::m_winShowID, 0);
}

// Without its pictures the dialog would take every touch with nothing to close
// it: it does not open, one line says why, and the screen beneath still works.
TEST_F(BadInputTest, ExitDialogThatCannotShowItsPicturesDoesNotOpen) {
    const struct {
        const char* name;
        bool atlas;        // "exit-hd.plist" is there, without its "yes.png" frame
        bool overMap;      // back on the level map rather than the main menu
        const char* line;  // the one warning
    } cases[] = {
        {"menu, no atlas", false, false, "cannot find sprite atlas: exit-hd.plist"},
        {"map, no atlas", false, true, "cannot find sprite atlas: exit-hd.plist"},
        {"menu, no frame", true, false, "exit-hd.plist has no frame yes.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resourcesWithout({"exit-hd.plist"});
        if (c.atlas) {
            std::ifstream in(std::string(SORTFALL_BUILT_RESOURCES) + "/exit-hd.plist");
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            const std::size_t at = text.find("yes.png");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 7, "yez.png");
            std::ofstream(dir_ / "res" / "exit-hd.plist") << text;
        }
        launchToMenu();
        if (c.overMap) {
            engine::Director::getInstance().replaceScene(smallLevelScene::scene());
            settle();
        }
        const std::size_t before = lines().size();
        back();
        frames(2);
        EXPECT_EQ(countOf<shitKeypadDelegate>(), 0);
        EXPECT_FALSE(FirstInerface::showExit);
        EXPECT_FALSE(smallLevelScene::showExit);
        const std::vector<std::string> said(lines().begin() + static_cast<std::ptrdiff_t>(before),
                                            lines().end());
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const std::string& l) { return l.find(c.line) != l.npos; }),
                  1);
        EXPECT_LE(said.size(), 2u);  // the warning, and a debug note at most

        // Where the dialog's buttons would have stood nothing happens; the
        // screen's own buttons answer.
        tap(200, 538);
        tap(435, 538);
        EXPECT_FALSE(engine::Director::getInstance().isEndRequested());
        if (c.overMap) {
            tapNode(screen<smallLevelScene>()->bigLight(0));
            frames(1);
            EXPECT_NE(byTag(smallLevelScene::kSelectWinTag), nullptr);
        } else {
            tapMenu(kHelp);
            EXPECT_NE(find<HelpWin>(), nullptr);
        }
        stop();
        std::filesystem::remove_all(dir_ / "res");
    }
}

TEST_F(BadInputTest, UnreadableSettingsAndSaveStillShowTheMenu) {
    writeGarbage(saveDir() + "UserDefault.xml");
    writeGarbage(savePath());
    launchToMenu();
    EXPECT_EQ(linesWith("存储文件不存在,头次开始加载游戏"), 2);
    ASSERT_NE(Player::getSingletonPtr(), nullptr);
    EXPECT_TRUE(Player::getSingletonPtr()->getVoiceStat());  // a new player
    EXPECT_EQ(dynamic_cast<engine::MenuItemToggle*>(menuButton(kSound))->getSelectedIndex(), 0);
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir()))
        if (entry.path().filename().string().find(".bad-") != std::string::npos) ++keptAside;
    EXPECT_EQ(keptAside, 2);
    tapMenu(kShop);
    EXPECT_NE(find<MallScene>(), nullptr);
}

}  // namespace
