// The main menu: first-launch settings, its four buttons, the sound toggle
// and the way into the level map.

#include "ShellDriver.h"
#include "map/smallLevelScene.h"
#include "shared/UserInfo.h"

#include "engine/AudioEngine.h"

#include <vector>

namespace {

using MainMenuTest = flow::ShellFlowTest;
using engine::AudioCall;

const char* const kFirstLaunchLine = "存储文件不存在,头次开始加载游戏";

TEST_F(MainMenuTest, FirstLaunchCreatesTheProgressKeys) {
    struct Case {
        int season1, season2;  // stored before launch; -1 none
        int lines;             // first-launch lines at the menu's set-up
    };
    const Case cases[] = {{-1, -1, 2}, {5, -1, 1}, {5, 3, 0}, {0, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.season1 << " " << c.season2);
        std::filesystem::remove_all(saveDir());
        engine::UserDefault::getInstance().reset();
        if (c.season1 >= 0) setSetting("WordModleMaxLv", c.season1);
        if (c.season2 >= 0) setSetting("WordModleMaxLv1", c.season2);
        const int before = linesWith(kFirstLaunchLine);
        launchToMenu();
        EXPECT_EQ(linesWith(kFirstLaunchLine) - before, c.lines);
        stop();
        // Both keys are in the stored file now.
        engine::UserDefault::getInstance().reset();
        EXPECT_EQ(setting("WordModleMaxLv", -9), c.season1 > 0 ? c.season1 : 0);
        EXPECT_EQ(setting("WordModleMaxLv1", -9), c.season2 > 0 ? c.season2 : 0);
    }
}

TEST_F(MainMenuTest, ButtonsInTheirOrderAndPlaces) {
    launchToMenu();
    EXPECT_EQ(userInfo.screenState, 4);
    EXPECT_EQ(FirstInerface::m_winShowID, 0);
    EXPECT_FALSE(FirstInerface::showExit);
    engine::Menu* menu = menuOfMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 1);
    ASSERT_EQ(menu->getChildrenCount(), 4);
    // star, shop, toggle, help; the corner buttons placed by their sizes.
    const engine::Point places[] = {{365, 320}, {70, 60}, {82, 196}, {580, 75}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(menu->getChildren()[i]->getPositionX(), places[i].x) << i;
        EXPECT_FLOAT_EQ(menu->getChildren()[i]->getPositionY(), places[i].y) << i;
    }
    EXPECT_NE(dynamic_cast<engine::MenuItemToggle*>(menuButton(kSound)), nullptr);
    shot("menu");
}

// The audio calls of the toggle in order, and what the next launch reads.
TEST_F(MainMenuTest, SoundToggleSwitchesAndKeepsTheSwitch) {
    launchToMenu();
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(menuButton(kSound));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0);  // a new player has sound on

    struct Step {
        int shown;  // the toggle's item after the tap
        std::vector<AudioCall> calls;
        const char* music;  // the music asked for, or null
        bool click;
    };
    const Step steps[] = {
        {1, {AudioCall::PauseMusic}, nullptr, false},
        {0,
         {AudioCall::RewindMusic, AudioCall::PlayMusic, AudioCall::PlayEffect},
         "start.wma",
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        engine::AudioEngine::getInstance().clearRecentEvents();
        tapMenu(kSound);
        EXPECT_EQ(toggle->getSelectedIndex(), s.shown);
        std::vector<AudioCall> calls;
        for (const engine::AudioEvent& e : audio()) {
            calls.push_back(e.call);
            if (e.call == AudioCall::PlayMusic) {
                EXPECT_EQ(e.file, s.music);
                EXPECT_TRUE(e.loop);
            }
            if (e.call == AudioCall::PlayEffect) {
                EXPECT_EQ(e.file, "btn.WAV");
            }
        }
        EXPECT_EQ(calls, s.calls);
        EXPECT_EQ(Player::getSingletonPtr()->getVoiceStat(), s.shown == 0);
        EXPECT_EQ(profileOnDisk().voice(), s.shown == 0) << "saved at once";
    }

    // Off, then a new launch: the menu stays silent and shows "off".
    tapMenu(kSound);
    stop();
    EXPECT_FALSE(readProfile()->getVoiceStat());
    engine::AudioEngine::getInstance().clearRecentEvents();
    launchToMenu();
    toggle = dynamic_cast<engine::MenuItemToggle*>(menuButton(kSound));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 1);
    for (const engine::AudioEvent& e : audio()) EXPECT_NE(e.call, AudioCall::PlayMusic);
    ASSERT_FALSE(audio().empty());
    EXPECT_EQ(audio().back().call, AudioCall::PauseMusic);
    shot("menu-sound-off");
}

TEST_F(MainMenuTest, MenuMusicStartsWithSoundOn) {
    launchToMenu();
    ASSERT_FALSE(audio().empty());
    EXPECT_EQ(audio().back().call, AudioCall::PlayMusic);
    EXPECT_EQ(audio().back().file, "start.wma");
    EXPECT_TRUE(audio().back().loop);
}

TEST_F(MainMenuTest, StarLeadsToTheLevelMapWithoutAClick) {
    launchToMenu();
    engine::AudioEngine::getInstance().clearRecentEvents();
    tapMenu(kStar);
    settle();
    EXPECT_NE(screen<smallLevelScene>(), nullptr);
    EXPECT_EQ(screen<FirstInerface>(), nullptr);
    for (const engine::AudioEvent& e : audio()) EXPECT_NE(e.call, AudioCall::PlayEffect);
}

}  // namespace
