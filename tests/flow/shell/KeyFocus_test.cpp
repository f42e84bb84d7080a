// The game by keyboard outside a running round: a focus ring on the buttons
// of the topmost window, starting on the obvious one; Enter and Space press
// it as a tap would; M presses the sound toggle on the screen, if one shows.

#include "engine/KeyFocus.h"

#include "map/SelectLvWin.h"
#include "round/RoundDriver.h"
#include "shell/FirstInerface.h"
#include "shell/shitKeypadDelegate.h"
#include "windows/HelpWin.h"
#include "windows/SucessWin.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"

#include <functional>

namespace {

using engine::KeyCode;

engine::Point centreOf(const engine::Node* node) {
    if (node == nullptr) return engine::Point(-2, -2);
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2));
}

class KeyFocusTest : public flow::RoundTest {
  protected:
    engine::Node* focused() const {
        engine::Director& director = engine::Director::getInstance();
        return scene() ? director.getKeyFocus().focused(*scene(), director.getTopmostWindow())
                       : nullptr;
    }
    engine::Point focusedAt() const {
        return focused() ? centreOf(focused()) : engine::Point(-1, -1);
    }
    // A round of the level as the level map starts one, in the running game.
    void playLevel(int level) {
        chooseLevel(level, 1);
        newRound();
    }
    void press(KeyCode key) { game().key(key); }
    // The game from its first frame, progress as stored, on the screen asked for.
    void launchWith(int reached) {
        setSetting("WordModleMaxLv", reached);
        launch();
        frames(130);  // the logo, then the fade to the main menu
        ASSERT_NE(screen<FirstInerface>(), nullptr);
    }
    void goTo(engine::RefPtr<engine::Scene> next) {
        engine::Director::getInstance().replaceScene(std::move(next));
        settle();
    }
    SelectLvWin* levelWindow() const {
        return dynamic_cast<SelectLvWin*>(byTag(smallLevelScene::kSelectWinTag));
    }
};

// Where the ring starts, screen by screen.
TEST_F(KeyFocusTest, TheRingStartsOnTheObviousButton) {
    const struct {
        const char* where;
        int reached;  // the highest level reached in season 1
        std::function<void()> open;
        std::function<engine::Point()> expected;
    } cases[] = {
        {"the main menu: the star", 0, [] {}, [] { return engine::Point(365, 320); }},
        {"the map of a new player: the first floor", 0, [this] { goTo(smallLevelScene::scene()); },
         [this] { return centreOf(screen<smallLevelScene>()->bigLight(0)); }},
        {"the map at level 10: the third floor, the highest lit", 9,
         [this] { goTo(smallLevelScene::scene()); },
         [this] { return centreOf(screen<smallLevelScene>()->bigLight(2)); }},
        {"the level window of the floor in play: the level to play", 9,
         [this] {
             goTo(smallLevelScene::scene());
             tapNode(screen<smallLevelScene>()->bigLight(2));
             frames(1);
         },
         [this] { return centreOf(levelWindow()->buttons()[1]); }},
        {"the level window of a floor passed whole: its last level", 9,
         [this] {
             goTo(smallLevelScene::scene());
             tapNode(screen<smallLevelScene>()->bigLight(0));
             frames(1);
         },
         [this] { return centreOf(levelWindow()->buttons()[3]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        stop();
        std::filesystem::remove_all(saveDir());
        engine::UserDefault::getInstance().reset();
        launchWith(c.reached);
        if (HasFatalFailure()) return;
        c.open();
        const engine::Point want = c.expected(), got = focusedAt();
        EXPECT_NEAR(got.x, want.x, 1.f);
        EXPECT_NEAR(got.y, want.y, 1.f);
    }
}

// On the windows whose obvious button is not the first, Enter does what that
// button does: "no" closes the exit dialog, play on resumes the round, next
// starts the next level.
TEST_F(KeyFocusTest, EnterPressesTheWindowsStartingButton) {
    launchWith(5);
    if (HasFatalFailure()) return;
    back();
    ASSERT_TRUE(FirstInerface::showExit);
    press(KeyCode::Enter);
    frames(1);
    EXPECT_FALSE(FirstInerface::showExit) << "no closed the dialog";
    EXPECT_FALSE(engine::Director::getInstance().isEndRequested());

    playLevel(3);
    playUntilWords(1);
    back();
    ASSERT_TRUE(GameFighting::m_controlBack);
    engine::AudioEngine::getInstance().clearRecentEvents();
    press(KeyCode::Space);
    frames(2);
    EXPECT_FALSE(GameFighting::m_controlBack) << "play on";
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    EXPECT_TRUE(effectPlayed("btn.WAV")) << "the button's click, as a tap gives it";

    playUntilWords(2);
    nineteenSorted();
    sortLowest(true);
    for (int i = 0; i < 400 && childOfRound<SucessWin>() == nullptr; ++i) frames(1);
    ASSERT_NE(childOfRound<SucessWin>(), nullptr);
    frames(30);
    press(KeyCode::Enter);
    settle();
    EXPECT_EQ(GameFighting::chosenLevel(), 4) << "next";
}

// A new player: Enter on the menu, on the map and in the level window starts
// level 1; a locked level pressed from the keyboard does nothing.
TEST_F(KeyFocusTest, EnterThreeTimesStartsLevelOneAndALockedLevelDoesNothing) {
    launchWith(0);
    if (HasFatalFailure()) return;
    press(KeyCode::Enter);
    settle();
    ASSERT_NE(screen<smallLevelScene>(), nullptr);
    press(KeyCode::Enter);
    frames(1);
    ASSERT_NE(levelWindow(), nullptr);

    press(KeyCode::Right);  // level 2, locked
    press(KeyCode::Enter);
    settle();
    EXPECT_NE(screen<smallLevelScene>(), nullptr) << "a locked level starts nothing";
    EXPECT_TRUE(engine::Headless::isShown(levelWindow()));

    press(KeyCode::Left);
    press(KeyCode::Enter);
    settle();
    ASSERT_NE(round(), nullptr);
    EXPECT_EQ(GameFighting::chosenLevel(), 0);
    ASSERT_NE(find<HelpWin>(), nullptr) << "a new player's first round opens with the guide";
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(focused()->isInside(find<HelpWin>())) << "the ring is on the guide";
}

// A running round has no ring and keeps its keys; its pause window has one.
TEST_F(KeyFocusTest, ARunningRoundHasNoRingAndItsPauseWindowHasOne) {
    startLevel(3);
    playUntilWords(1);
    EXPECT_EQ(focused(), nullptr);
    press(KeyCode::Down);
    EXPECT_FALSE(engine::Director::getInstance().getKeyFocus().isShown());
    QDungDung* word = lowestWord();
    ASSERT_NE(word, nullptr);
    press(KeyCode::Left);
    EXPECT_TRUE(word->flicked) << "the arrow sorts, as before";

    back();
    ASSERT_NE(focused(), nullptr);
    press(KeyCode::Tab);
    EXPECT_TRUE(engine::Director::getInstance().getKeyFocus().isShown());
    tap(5, 5);  // a finger: the ring goes
    EXPECT_FALSE(engine::Director::getInstance().getKeyFocus().isShown());
}

// A controller in a round: the d-pad and a push of the stick sort the lowest
// word as the arrows do, one word a push; A does nothing; Start pauses as P.
// Over the pause window the d-pad moves the ring, A presses, B is back.
TEST_F(KeyFocusTest, TheControllerPlaysTheRoundAndWorksItsPauseWindow) {
    startLevel(6);
    playUntilWords(3);
    QDungDung* first = lowestWord();
    ASSERT_NE(first, nullptr);
    game().pad(engine::PadButton::A);
    EXPECT_FALSE(first->flicked) << "A sorts nothing";
    EXPECT_FALSE(GameFighting::m_controlBack);
    game().pad(engine::PadButton::Left);
    EXPECT_TRUE(first->flicked);

    QDungDung* second = lowestWord();
    ASSERT_NE(second, nullptr);
    game().stick(0.9f, 0.f);
    EXPECT_TRUE(second->flicked);
    QDungDung* third = lowestWord();
    ASSERT_NE(third, nullptr);
    game().stick(1.f, 0.1f);  // held out: the same push
    EXPECT_FALSE(third->flicked);
    game().stick(0.f, 0.f);
    game().stick(-1.f, 0.f);
    EXPECT_TRUE(third->flicked) << "back at the centre, then a new push";

    game().pad(engine::PadButton::Start);
    ASSERT_TRUE(GameFighting::m_controlBack) << "Start pauses";
    game().pad(engine::PadButton::Down);  // the ring shows on play on
    game().pad(engine::PadButton::A);
    frames(2);
    EXPECT_FALSE(GameFighting::m_controlBack) << "A pressed play on";
    game().pad(engine::PadButton::Start);
    ASSERT_TRUE(GameFighting::m_controlBack);
    game().pad(engine::PadButton::B);
    EXPECT_TRUE(GameFighting::m_controlBack) << "back over the pause window keeps it, as Esc does";
}

// M presses the sound toggle that shows, as a tap on it would; elsewhere it
// does nothing.
TEST_F(KeyFocusTest, MPressesTheSoundToggleOnTheScreen) {
    const struct {
        const char* where;
        std::function<void()> open;
        bool toggles;
    } cases[] = {
        {"the main menu", [] {}, true},
        {"the help window over the menu",
         [this] {
             tapNode(engine::Headless::findByTag(scene(), FirstInerface::kMenuTag)
                         ->getChildren()
                         .back()
                         .get());
             frames(1);
             ASSERT_NE(find<HelpWin>(), nullptr);
         },
         false},
        {"the map", [this] { goTo(smallLevelScene::scene()); }, false},
        {"a running round",
         [this] {
             playLevel(2);
             playUntilWords(1);
         },
         false},
        {"the pause window",
         [this] {
             playLevel(2);
             playUntilWords(1);
             back();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        stop();
        std::filesystem::remove_all(saveDir());
        engine::UserDefault::getInstance().reset();
        ProcessRecords::reset();
        launchWith(0);
        if (HasFatalFailure()) return;
        c.open();
        if (HasFatalFailure()) return;
        const bool before = player().getVoiceStat();
        press(KeyCode::M);
        frames(1);
        EXPECT_EQ(player().getVoiceStat(), c.toggles ? !before : before);
    }
}

}  // namespace
