// Playing a round from the keyboard: Left/A and Right/D send the lowest word
// to that side as a swipe would, only while a touch would reach the round;
// P presses the pause button while the button menu is enabled.

#include "round/RoundDriver.h"
#include "shop/MallScene.h"
#include "tables/PropsInfo.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include "engine/AudioEngine.h"
#include "engine/Key.h"

#include <functional>

namespace {

using engine::KeyCode;
using flow::Side;

class RoundKeys : public flow::RoundTest {
  protected:
    void press(KeyCode key) { game().key(key); }
    static void clearAudio() { engine::AudioEngine::getInstance().clearRecentEvents(); }
    int pauseWindows() const { return shownOverRound<PauseInterface>(); }
    int flyingCount() const {
        int n = 0;
        for (const auto& item : query().fallingItems()) n += item->flicked;
        return n;
    }
};

// Each key on a word of either side: the key that points to the word's side
// scores the level's points as the swipe does, the other costs a light.
TEST_F(RoundKeys, ArrowsAndLettersSortTheLowestWordAsASwipeWould) {
    const struct {
        KeyCode key;
        Side side;
    } keys[] = {{KeyCode::Left, Side::Left},
                {KeyCode::A, Side::Left},
                {KeyCode::Right, Side::Right},
                {KeyCode::D, Side::Right}};
    for (const auto& k : keys) {
        SCOPED_TRACE("key " + engine::keyName(k.key));
        startLevel(2);  // 60 points a word
        waitForGreeting();
        for (Side wordSide : {Side::Left, Side::Right}) {
            SCOPED_TRACE(wordSide == Side::Left ? "a word of the left" : "a word of the right");
            // Held here: the round lets go of the word once it is judged.
            const engine::RefPtr<QDungDung> word = waitForWordOn(wordSide);
            ASSERT_TRUE(word);
            ASSERT_EQ(word.get(), lowestWord());
            const std::uint64_t score = userInfo.score;
            const std::uint32_t combo = userInfo.combo;
            const int health = userInfo.health;
            const float x = word->getPositionX();
            clearAudio();
            press(k.key);
            ASSERT_TRUE(word->flicked);
            EXPECT_NE(lowestWord(), word.get());
            frames(9);  // the flat first leg: half the screen sideways in 0.15 s
            EXPECT_NEAR(word->getPositionX(), x + (k.side == Side::Left ? -320.f : 320.f), 25.f);
            frames(11);
            EXPECT_FALSE(word->isVisible());
            if (k.side == wordSide) {
                EXPECT_EQ(userInfo.score, score + 60);
                EXPECT_EQ(userInfo.combo, combo + 1);
                EXPECT_EQ(userInfo.health, health);
                EXPECT_TRUE(effectPlayed("shitIn.mp3"));
            } else {
                EXPECT_EQ(userInfo.score, score);
                EXPECT_EQ(userInfo.combo, 0u);
                EXPECT_EQ(userInfo.health, health - 1);
                EXPECT_TRUE(effectPlayed("lose.wav"));
                EXPECT_EQ(lights(), (std::array<bool, 3>{true, false, false}));
            }
        }
    }
}

// The keys take a word exactly when a finger could: never in the greeting
// (nothing falls yet), under the pause window, the lost or success window,
// or the shop. A swipe on the same word is refused there too.
TEST_F(RoundKeys, SortingKeysAreIgnoredWhenATouchWouldNotReachTheRound) {
    const struct {
        const char* what;
        bool wordOnScreen;
        bool takesTouches;  // in the greeting it does: there is just nothing to send
        std::function<void()> cover;
    } cases[] = {
        {"the greeting", false, true, [] {}},
        {"the pause window", true, false,
         [this] {
             playUntilWords(2);
             back();
             ASSERT_EQ(pauseWindows(), 1);
         }},
        {"the lost window", true, false,
         [this] {
             playUntilWords(2);
             userInfo.health = 1;
             sortLowest(false);
             ASSERT_NE(childOfRound<ResurrectWin>(), nullptr);
         }},
        {"the success window", true, false,
         [this] {
             playUntilWords(2);
             nineteenSorted();
             sortLowest(true);
             ASSERT_TRUE(query().levelPassed());
             for (int i = 0; i < 400 && childOfRound<SucessWin>() == nullptr; ++i) frames(1);
             ASSERT_NE(childOfRound<SucessWin>(), nullptr);
         }},
        {"the shop", true, false,
         [this] {
             playUntilWords(2);
             pressPassCardWithoutCards();
             ASSERT_NE(childOfRound<MallScene>(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startLevel(3);
        c.cover();
        if (HasFatalFailure()) return;
        const engine::RefPtr<QDungDung> word = lowestWord();
        EXPECT_EQ(bool(word), c.wordOnScreen);
        EXPECT_EQ(round()->takesTouches(), c.takesTouches);
        const int flying = flyingCount();
        const std::uint64_t score = userInfo.score;
        const int health = userInfo.health;
        for (KeyCode key : {KeyCode::Left, KeyCode::A, KeyCode::Right, KeyCode::D}) {
            press(key);
            frames(20);
        }
        if (word) {
            EXPECT_FALSE(word->flicked) << "the keys sent the word";
            swipe(word.get(), Side::Left);
            frames(20);
            EXPECT_FALSE(word->flicked) << "a swipe is refused as well";
        }
        EXPECT_EQ(flyingCount(), flying);
        EXPECT_EQ(userInfo.score, score);
        EXPECT_EQ(userInfo.health, health);
    }
}

// With two words down, the key takes the lower; pressed again at once, the
// flying one is passed over and the next waiting word goes.
TEST_F(RoundKeys, TheLowestWaitingWordIsSentAndAFlyingOneIsSkipped) {
    startLevel(6);
    playUntilWords(2);
    // Held here: the round lets go of the words once they are judged.
    const engine::RefPtr<QDungDung> lower = query().fallingItems()[0];
    const engine::RefPtr<QDungDung> upper = query().fallingItems()[1];
    ASSERT_LT(lower->getPositionY(), upper->getPositionY());
    // Listed lower first here; the round must pick by height, not by order.
    std::swap(round()->fallingItems[0], round()->fallingItems[1]);
    press(KeyCode::Right);
    EXPECT_TRUE(lower->flicked);
    EXPECT_FALSE(upper->flicked);
    press(KeyCode::Left);
    EXPECT_TRUE(upper->flicked);
    frames(25);
    EXPECT_FALSE(lower->isVisible());
    EXPECT_FALSE(upper->isVisible());
    EXPECT_GT(lower->getPositionX(), upper->getPositionX()) << "the lower went right";
}

// P is the pause button: the window, its sound, the snapshot. With the menu
// disabled (the pause window or the lost window up) it does nothing, where
// the back key would still pause over the lost window.
TEST_F(RoundKeys, PPressesThePauseButtonOnlyWhileTheButtonMenuIsEnabled) {
    startLevel(3);
    playUntilWords(1);
    clearAudio();
    press(KeyCode::P);
    ASSERT_EQ(pauseWindows(), 1);
    EXPECT_NE(round()->getChildByTag(GameFighting::kPauseWindowTag), nullptr);
    EXPECT_TRUE(effectPlayed("btn.WAV"));
    EXPECT_TRUE(player().isHasGame());
    EXPECT_TRUE(GameFighting::m_controlBack);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(query().buttonsEnabled());

    clearAudio();
    press(KeyCode::P);
    frames(1);
    EXPECT_EQ(pauseWindows(), 1);
    EXPECT_FALSE(effectPlayed("btn.WAV")) << "the disabled menu presses nothing";

    startLevel(3);
    waitForGreeting();
    userInfo.health = 1;
    sortLowest(false);
    ASSERT_NE(childOfRound<ResurrectWin>(), nullptr);
    ASSERT_FALSE(query().buttonsEnabled());
    press(KeyCode::P);
    frames(1);
    EXPECT_EQ(pauseWindows(), 0);
    EXPECT_FALSE(GameFighting::m_controlBack);
}

}  // namespace
