// The pause window over a round: its five controls, the touch it holds, help
// over it, the sound toggle, and the scenes its buttons lead to.

#include "WindowsDriver.h"
#include "windows/HelpWin.h"

#include "engine/AudioEngine.h"

namespace {

using windowsflow::Spot;

// Where the controls stand on the 640 x 1136 canvas.
constexpr Spot kAgain{150, 410};
constexpr Spot kSound{490, 423};
constexpr Spot kDoor{250, 593};
constexpr Spot kPlayOn{540, 792};
constexpr Spot kHelp{390, 593};
constexpr Spot kEmpty{320, 1000};

using PauseWindow = windowsflow::WindowsFlow;

// Its buttons and the touches it holds, and its again button, are in the
// table of the round's windows (RoundWindows_test.cpp).
TEST_F(PauseWindow, SetUpMarksThePauseAndBuildsFiveControlsInOneMenu) {
    GameFighting* round = startRound();
    ASSERT_NE(round, nullptr);
    PauseInterface::m_menuflag = true;
    PauseInterface* window = openPause(round);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(userInfo.screenState, 2);
    EXPECT_FALSE(PauseInterface::m_menuflag);

    engine::Node* menu = window->getChildByTag(PauseInterface::kMenuTag);
    // back, toggle, menu, close, help
    ASSERT_EQ(itemsOf(menu).size(), 5u);
    EXPECT_NE(dynamic_cast<engine::MenuItemToggle*>(itemsOf(menu)[1]), nullptr);
}

// The round dims around the pause window's panel, as under the other windows.
TEST_F(PauseWindow, TheRoundDimsAroundThePanel) {
    GameFighting* round = startRound();
    ASSERT_NE(round, nullptr);
    frames(1);
    auto brightness = [this](Spot at) {
        const engine::Color4B c = game().pixel(int(at.x), 1136 - 1 - int(at.y));
        return c.r + c.g + c.b;
    };
    const Spot outside[] = {kEmpty, {320, 200}, {60, 900}};
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = brightness(outside[i]);
    ASSERT_NE(openPause(round), nullptr);
    frames(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(brightness(outside[i]) * 4, before[i] * 3);  // dimmed by #1A1A2E at 60 %
    }
}

TEST_F(PauseWindow, TheToggleShowsTheSoundSwitch) {
    struct Case {
        bool soundOn;
        int shown;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.soundOn);
        GameFighting* round = startRound();
        player().setVoiceStat(c.soundOn);
        PauseInterface* window = openPause(round);
        auto* toggle = dynamic_cast<engine::MenuItemToggle*>(
            itemsOf(window->getChildByTag(PauseInterface::kMenuTag)).at(1));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->getSelectedIndex(), c.shown);
        freshGame();
    }
}

TEST_F(PauseWindow, PlayOnHidesTheWindowForGoodAndAsksTheRoundToResume) {
    GameFighting* round = startRound();
    PauseInterface* first = openPause(round);

    press(kPlayOn);
    EXPECT_TRUE(heardClick());
    EXPECT_EQ(GameFighting::m_winPshow, 1);
    EXPECT_FALSE(GameFighting::m_controlBack);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(isRegistered(first));
    EXPECT_EQ(first->getParent(), round) << "it stays a hidden child of the round";
    frames(2);
    EXPECT_EQ(screen<GameFighting>(), round);

    // The hidden window answers nothing: its buttons and its touch are gone.
    // (The resumed round claims every touch; it steps aside so the probe
    // below it can tell whether a press got past the window.)
    round->setTouchEnabled(false);
    GameFighting::m_winPshow = 0;
    for (Spot spot : {kPlayOn, kAgain, kEmpty}) {
        press(spot);
        EXPECT_TRUE(pressReachedBelow());
        EXPECT_FALSE(heardClick());
    }
    frames(2);
    EXPECT_EQ(GameFighting::m_winPshow, 0);
    EXPECT_EQ(shitVector.startKind, 0);
    EXPECT_EQ(screen<GameFighting>(), round);

    // A second pause makes a second window, which works.
    PauseInterface* second = openPause(round);
    ASSERT_NE(second, first);
    EXPECT_EQ(countOf<PauseInterface>(), 2);
    press(kEmpty);
    EXPECT_FALSE(pressReachedBelow());
    press(kPlayOn);
    EXPECT_TRUE(heardClick());
    EXPECT_EQ(GameFighting::m_winPshow, 1);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(GameFighting::m_controlBack);
}

TEST_F(PauseWindow, DoorLeavesForTheMapOnTheRoundsSeason) {
    struct Case {
        int season;
        int smallcontrlBefore;
        int smallcontrlAfter;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 0, 2}, {2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "season " << c.season << ", before " << c.smallcontrlBefore);
        smallLevelScene::m_seasonV = c.season;
        PauseInterface::m_smallcontrl = c.smallcontrlBefore;
        GameFighting* round = startRound();
        openPause(round);
        press(kDoor);
        EXPECT_TRUE(heardClick());
        EXPECT_TRUE(PauseInterface::m_menuflag) << "the next round must not resume";
        EXPECT_EQ(PauseInterface::m_smallcontrl, c.smallcontrlAfter);
        settle();
        EXPECT_NE(screen<smallLevelScene>(), nullptr);
        EXPECT_FALSE(GameFighting::m_controlBack);
        freshGame();
    }
}

TEST_F(PauseWindow, HelpOpensOverTheWindowAndTheMenuAnswersAgainAfterItCloses) {
    GameFighting* round = startRound();
    PauseInterface* window = openPause(round);
    auto* menu = dynamic_cast<engine::Menu*>(window->getChildByTag(PauseInterface::kMenuTag));
    ASSERT_NE(menu, nullptr);

    press(kHelp);
    EXPECT_FALSE(heardClick()) << "help opens silently";
    HelpWin* help = findIn<HelpWin>(window);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getParent(), window);
    EXPECT_EQ(help->getLocalZOrder(), PauseInterface::kHelpZ);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(isRegistered(window));
    shot("pause_window_help");

    // While help is up the pause buttons are dead.
    frames(1);
    press(kPlayOn);
    EXPECT_EQ(GameFighting::m_winPshow, 0);
    EXPECT_TRUE(window->isVisible());

    // The help window's close: it hides and raises the pause window's flag.
    help->setVisible(false);
    PauseInterface::m_showcontrl = 1;
    EXPECT_FALSE(menu->isEnabled()) << "not before the window's next frame";
    frames(1);
    EXPECT_EQ(PauseInterface::m_showcontrl, 0);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(isRegistered(window));

    press(kPlayOn);
    EXPECT_EQ(GameFighting::m_winPshow, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PauseWindow, SoundToggleClicksWithTheOldSwitchThenSwitchesTheRoundMusic) {
    using engine::AudioCall;
    struct Case {
        bool before;
        std::vector<AudioCall> calls;  // in order
        int shown;
    };
    const Case cases[] = {
        {true, {AudioCall::PlayEffect, AudioCall::PauseMusic}, 1},
        {false, {AudioCall::RewindMusic, AudioCall::PlayMusic}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? "on -> off" : "off -> on");
        GameFighting* round = startRound();
        player().setVoiceStat(c.before);
        PauseInterface* window = openPause(round);
        press(kSound);
        shot(c.before ? "pause_window_sound_off" : "pause_window_sound_on");

        const auto events = audio();
        std::vector<AudioCall> calls;
        for (const auto& e : events) calls.push_back(e.call);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(heardClick(), c.before) << "the click follows the old switch";
        if (!c.before && !events.empty()) {
            const engine::AudioEvent& music = events.back();
            EXPECT_TRUE(music.file == "game_1.mp3" || music.file == "game_2.mp3" ||
                        music.file == "game_3.mp3")
                << music.file;
            EXPECT_FALSE(music.loop);
        }
        EXPECT_EQ(player().getVoiceStat(), !c.before);
        EXPECT_EQ(profileOnDisk().voice(), !c.before) << "saved at once";
        auto* toggle = dynamic_cast<engine::MenuItemToggle*>(
            itemsOf(window->getChildByTag(PauseInterface::kMenuTag)).at(1));
        EXPECT_EQ(toggle->getSelectedIndex(), c.shown);
        EXPECT_TRUE(window->isVisible()) << "the window stays open";
        EXPECT_TRUE(GameFighting::m_controlBack);
        freshGame();
    }
}

}  // namespace
