// The front screens with pictures missing from the resources, and with a
// settings file and a save that cannot be read: one log line each, empty
// nodes, and the screens still work.

#include "ShellDriver.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/MallScene.h"
#include "windows/HelpWin.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"

#include <filesystem>
#include <fstream>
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

TEST_F(BadInputTest, ExitDialogWithoutItsAtlasDoesNotCrash) {
    resourcesWithout({"exit-hd.plist"});
    launchToMenu();
    back();
    frames(2);
    EXPECT_TRUE(logged("exit-hd.plist"));
    EXPECT_NE(find<shitKeypadDelegate>(), nullptr);
    tap(320, 568);
    tap(200, 538);
    EXPECT_FALSE(engine::Director::getInstance().isEndRequested());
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
