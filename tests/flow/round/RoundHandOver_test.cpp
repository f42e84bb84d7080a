// One round hands over to the next: the new round is built while the old one
// still runs through the fade's last frames, and the class-wide flags its
// set-up writes (the guide, the greeting, the success window, the pause flag)
// are the new round's alone. Each case presses the button at the worst moment.

#include "round/RoundDriver.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include "engine/Director.h"
#include "engine/Menu.h"

#include <functional>

namespace {

class RoundHandOver : public flow::RoundTest {
  protected:
    // The centre of item `index` of the first menu of `window`.
    static engine::Point itemOf(engine::Node* window, std::size_t index) {
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return {};
        for (const auto& child : window->getChildren()) {
            if (dynamic_cast<engine::Menu*>(child.get()) == nullptr) continue;
            const engine::Node* item = child->getChildren().at(index).get();
            const engine::Size s = item->getContentSize();
            return item->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2));
        }
        ADD_FAILURE() << "no menu";
        return {};
    }
    // Down and up on a spot with no frame between: the button acts at once.
    void press(const engine::Point& p) {
        game().down(p);
        game().up(p);
    }
    PauseInterface* pauseWindow() const {
        return dynamic_cast<PauseInterface*>(round()->getChildByTag(GameFighting::kPauseWindowTag));
    }
    // The pause window's restart (its first item).
    void pauseRestart() { press(itemOf(pauseWindow(), 0)); }

    // Frames until `done`, at most `limit`; answers how many ran.
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

    // The frames the old scene still runs, checking `each` after every one,
    // then the new round's fade-in.
    void throughTheFade(const std::function<void()>& each) {
        ASSERT_NE(engine::Director::getInstance().getNextScene(), nullptr) << "no new round asked";
        while (engine::Director::getInstance().getNextScene() != nullptr) {
            frames(1);
            each();
        }
        settle();
        ASSERT_NE(round(), nullptr);
    }

    // What the new round's own set-up left in the class-wide flags.
    void expectFreshFlags() {
        EXPECT_FALSE(GameFighting::m_controlBack);
        EXPECT_FALSE(GameFighting::m_winShow);
        EXPECT_EQ(GameFighting::m_winPshow, 0);
    }
};

// A new player loses the first level and plays it again: the guide opens
// once, in the new round, every time, and the old round shows none.
TEST_F(RoundHandOver, AgainOnTheLostWindowOfTheFirstLevelOpensTheGuideInTheNewRound) {
    startLevel(0, 1, /*guide=*/true);
    for (int round_ = 0; round_ < 2; ++round_) {
        SCOPED_TRACE(round_);
        frames(1);
        ASSERT_EQ(shownOverRound<HelpWin>(), 1) << "the guide";
        EXPECT_EQ(userInfo.screenState, 2);
        press(itemOf(childOfRound<HelpWin>(), 0));
        frames(1);
        ASSERT_EQ(round()->isGameState(), GAME_RUN);
        waitForGreeting();
        userInfo.health = 1;
        sortLowest(false);
        ResurrectWin* lost = childOfRound<ResurrectWin>();
        ASSERT_NE(lost, nullptr);

        press(itemOf(lost, 0));  // again
        EXPECT_EQ(GameFighting::m_guideline, 1) << "the new round's set-up asks for its guide";
        GameFighting* old = round();
        throughTheFade([&] {
            if (round() != old) return;  // the swap's frame runs the new round
            EXPECT_EQ(shownOverRound<HelpWin>(), 0) << "a guide in the old round";
            EXPECT_EQ(GameFighting::m_guideline, 1);
        });
        frames(1);
        EXPECT_EQ(shownOverRound<HelpWin>(), 1) << "the new round's guide";
        EXPECT_EQ(GameFighting::m_guideline, 2);
        EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
        EXPECT_EQ(userInfo.screenState, 2);
        EXPECT_EQ(userInfo.health, 3);
    }
}

// The pause window's restart goes through the resumed snapshot: no guide.
TEST_F(RoundHandOver, ThePauseWindowsRestartInTheFirstLevelShowsNoGuide) {
    startLevel(0, 1, /*guide=*/true);
    frames(1);
    press(itemOf(childOfRound<HelpWin>(), 0));
    waitForGreeting();
    back();
    ASSERT_NE(pauseWindow(), nullptr);
    pauseRestart();
    throughTheFade([] {});
    frames(5);
    EXPECT_EQ(shownOverRound<HelpWin>(), 0);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    expectFreshFlags();
}

// Restart pressed in one of the last frames of the old round's greeting: the
// old greeting ends during the fade, and the new round's words still wait
// for its own.
TEST_F(RoundHandOver, ARestartAtTheEndOfTheGreetingLetsNoWordFallDuringTheNewOne) {
    startLevel(3);
    const int greeting = framesUntil([] { return GameFighting::m_Ready; });
    ASSERT_GT(greeting, 60);
    for (int early = 1; early <= 8; ++early) {
        SCOPED_TRACE(early);
        startLevel(3);
        frames(greeting - early);
        ASSERT_FALSE(GameFighting::m_Ready);
        back();
        ASSERT_NE(pauseWindow(), nullptr);
        pauseRestart();
        throughTheFade([] {});
        EXPECT_FALSE(GameFighting::m_Ready) << "the old greeting let the new round's words fall";
        expectFreshFlags();
        int waited = 0;
        for (; !GameFighting::m_Ready && waited < 600; ++waited) {
            ASSERT_EQ(itemCount(), 0)
                << "a word fell after " << waited << " frames of the greeting";
            frames(1);
        }
        EXPECT_GT(waited, 60);
    }
}

// Restart pressed under the pause window in one of the last frames of the
// level-passed picture: the old picture's end brings no success window into
// the new round.
TEST_F(RoundHandOver, ARestartAtTheEndOfTheLevelPassedPictureShowsNoSuccessWindowAfter) {
    auto passLevel = [this] {
        startLevel(5);
        waitForGreeting();
        nineteenSorted();
        sortLowest(true);
        ASSERT_TRUE(query().levelPassed());
    };
    passLevel();
    const int picture = framesUntil([this] { return childOfRound<SucessWin>() != nullptr; }, 400);
    ASSERT_NE(childOfRound<SucessWin>(), nullptr);
    for (int early = 1; early <= 8; ++early) {
        SCOPED_TRACE(early);
        passLevel();
        back();
        ASSERT_NE(pauseWindow(), nullptr);
        frames(picture - early);
        ASSERT_EQ(childOfRound<SucessWin>(), nullptr);
        pauseRestart();
        throughTheFade([] {});
        frames(30);
        EXPECT_EQ(countOf<SucessWin>(), 0);
        EXPECT_FALSE(query().levelPassed());
        expectFreshFlags();
    }
}

}  // namespace
