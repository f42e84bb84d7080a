// The desktop window losing focus: a round that takes touches pauses as the
// back key pauses it (the pause window, the snapshot, no click); anywhere
// else nothing changes. The window backend calls the application's hook
// (its own test sends the event); here the hook meets the real game.

#include "round/RoundDriver.h"
#include "shell/FirstInerface.h"
#include "shop/MallScene.h"
#include "tables/PropsInfo.h"
#include "windows/ResurrectWin.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"

#include <functional>

namespace {

class RoundFocus : public flow::RoundTest {
  protected:
    static void loseFocus() { engine::Application::getInstance()->applicationDidLoseFocus(); }
    int pauseWindows() const { return shownOverRound<PauseInterface>(); }
};

TEST_F(RoundFocus, ARunningRoundPausesWithoutTheClick) {
    startLevel(4);
    playUntilWords(2);
    ASSERT_TRUE(round()->takesTouches());
    ASSERT_FALSE(player().isHasGame());
    engine::AudioEngine::getInstance().clearRecentEvents();
    loseFocus();
    EXPECT_EQ(pauseWindows(), 1);
    EXPECT_NE(round()->getChildByTag(GameFighting::kPauseWindowTag), nullptr);
    EXPECT_TRUE(GameFighting::m_controlBack);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_TRUE(player().isHasGame()) << "the snapshot was written";
    EXPECT_FALSE(effectPlayed("btn.WAV"));

    loseFocus();  // again, with the window up: still one window
    frames(2);
    EXPECT_EQ(pauseWindows(), 1);
}

// Where a touch would not reach a running round, losing focus does nothing.
TEST_F(RoundFocus, NothingChangesWhereNoRoundTakesTouches) {
    const struct {
        const char* what;
        std::function<void()> setUp;
    } cases[] = {
        {"the greeting", [this] { startLevel(3); }},
        {"the lost window",
         [this] {
             startLevel(3);
             playUntilWords(2);
             userInfo.health = 1;
             sortLowest(false);
             ASSERT_NE(childOfRound<ResurrectWin>(), nullptr);
         }},
        {"the shop over the round",
         [this] {
             startLevel(3);
             playUntilWords(2);
             pressPassCardWithoutCards();
             ASSERT_NE(childOfRound<MallScene>(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        if (HasFatalFailure()) return;
        const bool held = player().isHasGame();
        loseFocus();
        frames(2);
        EXPECT_EQ(pauseWindows(), 0);
        EXPECT_FALSE(GameFighting::m_controlBack);
        EXPECT_EQ(player().isHasGame(), held) << "no snapshot";
    }

    // The main menu: no exit dialog, no window.
    engine::Director::getInstance().replaceScene(FirstInerface::scene());
    settle();
    ASSERT_NE(screen<FirstInerface>(), nullptr);
    const std::size_t children = screen<FirstInerface>()->getChildren().size();
    loseFocus();
    frames(2);
    EXPECT_FALSE(FirstInerface::showExit);
    EXPECT_EQ(screen<FirstInerface>()->getChildren().size(), children);
}

}  // namespace
