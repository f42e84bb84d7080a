// Pausing a round: the pause window, the snapshot in the profile, resuming it,
// restarting, leaving through the door, and the windows that must not let a
// covered round run on.

#include "map/smallLevelScene.h"
#include "round/RoundDriver.h"
#include "shop/MallScene.h"
#include "tables/PropsInfo.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include <cstring>

namespace {

using flow::Side;

std::int32_t int32At(const std::string& bytes, std::size_t offset) {
    std::int32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 8) |
                                      static_cast<unsigned char>(bytes[offset + std::size_t(i)]));
    return v;
}

class RoundPauseTest : public flow::RoundTest {
  protected:
    PauseInterface* pauseWindow() const {
        return dynamic_cast<PauseInterface*>(round()->getChildByTag(GameFighting::kPauseWindowTag));
    }
    // The pause window's set-up marks that the round opened it.
    void pause() {
        back();
        userInfo.screenState = 2;
    }
};

TEST_F(RoundPauseTest, PausingWithAWordInFlightSavesTheOthersAndDropsItUnjudged) {
    startLevel(12);
    playUntilWords(3);
    flyLowest();
    frames(2);
    const std::uint64_t score = userInfo.score;
    std::vector<std::string> kept;
    std::vector<engine::Point> at;
    for (const auto& item : query().fallingItems()) {
        if (item->flicked) continue;
        kept.push_back(wordOf(item.get()));
        at.push_back(item->getPosition());
    }
    ASSERT_EQ(kept.size(), 2u);

    pause();
    PauseInterface* window = pauseWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 100000);
    EXPECT_TRUE(GameFighting::m_controlBack);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(round()->isTouchEnabled());
    EXPECT_FALSE(query().buttonsEnabled());

    ASSERT_TRUE(player().isHasGame());
    const std::string bytes = player().info().game();
    ASSERT_EQ(bytes.size(), 736u);
    EXPECT_EQ(int32At(bytes, 20), 1);   // sequence
    EXPECT_EQ(int32At(bytes, 24), 12);  // level index
    EXPECT_EQ(int32At(bytes, 28), 22);  // rule id
    EXPECT_EQ(int32At(bytes, 32), 2);   // item count
    for (std::size_t i = 0; i < 2; ++i) {
        float x = 0, y = 0;
        std::memcpy(&x, bytes.data() + 36 + 14 * i, 4);
        std::memcpy(&y, bytes.data() + 40 + 14 * i, 4);
        EXPECT_FLOAT_EQ(x, at[i].x);
        EXPECT_FLOAT_EQ(y, at[i].y);
        EXPECT_EQ(bytes[48 + 14 * i], 0) << "flicked";
        EXPECT_EQ(bytes[49 + 14 * i], 0) << "landed";
        EXPECT_EQ(userInfo.savedWords[i].details, kept[i]);
    }
    EXPECT_EQ(bytes.find_first_not_of('\0', 36 + 14 * 2), std::string::npos);
    ASSERT_EQ(userInfo.savedWords.size(), 2u);
    EXPECT_EQ(itemCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(savePath()));

    // The flight was cut: nothing is judged, not even after its time.
    frames(60);
    EXPECT_EQ(userInfo.score, score);

    // A second pause request while paused writes nothing and opens nothing.
    player().releaseGame();
    back();
    EXPECT_FALSE(player().isHasGame());
    int windows = 0;
    for (const auto& child : round()->getChildren())
        if (dynamic_cast<PauseInterface*>(child.get())) ++windows;
    EXPECT_EQ(windows, 1);
}

TEST_F(RoundPauseTest, PauseButtonOpensThePauseWindowWithItsSound) {
    startLevel(3);
    playUntilWords(1);
    tapNode(pauseButton());
    EXPECT_NE(pauseWindow(), nullptr);
    EXPECT_TRUE(effectPlayed("btn.WAV"));
    EXPECT_TRUE(player().isHasGame());
    // Play on, then pause again: a second window, the first left hidden.
    playOn();
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    EXPECT_TRUE(query().buttonsEnabled());
    tapNode(pauseButton());
    int shown = 0, all = 0;
    for (const auto& child : round()->getChildren()) {
        if (dynamic_cast<PauseInterface*>(child.get()) == nullptr) continue;
        ++all;
        shown += child->isVisible();
    }
    EXPECT_EQ(all, 2);
    EXPECT_EQ(shown, 1);
}

// The resume itself: a paused round comes back as it was, words included.
TEST_F(RoundPauseTest, ResumingRestoresProgressScoreComboHealthAndTheWords) {
    startLevel(25);
    waitForGreeting();
    sortLowest(true);
    sortLowest(false);
    sortLowest(true);
    sortLowest(true);
    playUntilWords(2);
    const float progress = query().progress();
    const std::uint64_t score = userInfo.score;
    const std::uint32_t combo = userInfo.combo;
    const int health = userInfo.health;
    ASSERT_EQ(progress, 15.f);
    ASSERT_EQ(combo, 2u);
    ASSERT_EQ(health, 2);
    pause();
    std::vector<std::string> words;
    std::vector<engine::Point> at;
    for (const auto& item : query().fallingItems()) {
        words.push_back(wordOf(item.get()));
        at.push_back(item->getPosition());
    }
    const std::size_t shownWords = userInfo.shownWords.size();

    // A new round while the pause window was used and not left by its door.
    shitVector.startKind = 1;
    newRound();
    EXPECT_FALSE(player().isHasGame());
    EXPECT_FLOAT_EQ(query().progress(), progress);
    EXPECT_EQ(userInfo.score, score);
    EXPECT_EQ(userInfo.combo, combo);
    EXPECT_EQ(userInfo.health, health);
    EXPECT_EQ(lights(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(query().levelIndex(), 25);
    EXPECT_EQ(userInfo.ruleId, 35);
    EXPECT_EQ(query().keyword(), levelKeyword(1, 25));
    EXPECT_EQ(userInfo.shownWords.size(), shownWords);
    ASSERT_EQ(static_cast<std::size_t>(itemCount()), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(wordOf(query().fallingItems()[i].get()), words[i]);
        // They wait for the new greeting before they fall on.
        EXPECT_EQ(query().fallingItems()[i]->getPosition(), at[i]);
    }
    EXPECT_TRUE(game().showsText("Ready Go!"));
    waitForGreeting();
    frames(2);
    EXPECT_LT(query().fallingItems()[0]->getPositionY(), at[0].y);
    // The resumed words are played like any other.
    sortLowest(true);
    EXPECT_EQ(userInfo.combo, combo + 1);
}

TEST_F(RoundPauseTest, PauseAgainResumesThenRestartsTheLevelFresh) {
    startLevel(14);
    waitForGreeting();
    sortLowest(true);
    sortLowest(false);
    playUntilWords(2);
    pause();
    pauseAgain();
    EXPECT_FALSE(player().isHasGame());
    EXPECT_EQ(userInfo.score, 0u);
    EXPECT_EQ(userInfo.combo, 0u);
    EXPECT_EQ(userInfo.health, 3);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_FLOAT_EQ(query().progress(), 0.f);
    EXPECT_TRUE(userInfo.shownWords.empty());
    EXPECT_EQ(query().levelIndex(), 14);
    EXPECT_EQ(query().keyword(), levelKeyword(1, 14));
    frames(120);
    EXPECT_EQ(itemCount(), 0) << "a word fell before the new greeting ended";
    waitForGreeting();
    EXPECT_NE(waitForWord(), nullptr);
}

TEST_F(RoundPauseTest, TheDoorAbandonsTheSnapshot) {
    startLevel(8);
    waitForGreeting();
    sortLowest(true);
    playUntilWords(2);
    pause();
    // The door: the next round comes from the level map and must not resume.
    PauseInterface::m_menuflag = true;
    engine::Director::getInstance().replaceScene(smallLevelScene::scene());
    settle();
    newRound();
    EXPECT_EQ(userInfo.score, 0u);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_FALSE(PauseInterface::m_menuflag);
    EXPECT_TRUE(player().isHasGame()) << "an abandoned snapshot stays until the next pause";
}

TEST_F(RoundPauseTest, ASnapshotThatCannotBeTrustedIsNotResumed) {
    const struct {
        const char* what;
        int itemCount;
        bool wordsKept;
    } cases[] = {{"more items than a snapshot holds", 60, true},
                 {"a negative item count", -1, true},
                 {"its words gone", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startLevel(5);
        waitForGreeting();
        sortLowest(true);
        playUntilWords(2);
        pause();
        PauseData record;
        ASSERT_TRUE(player().getGameData(record));
        record.itemCount = c.itemCount;
        player().newGame(record);
        if (!c.wordsKept) userInfo.savedWords.clear();
        const std::size_t before = lines().size();
        shitVector.startKind = 1;
        newRound();
        EXPECT_EQ(userInfo.score, 0u);
        EXPECT_EQ(itemCount(), 0);
        EXPECT_FALSE(player().isHasGame());
        int said = 0;
        for (std::size_t i = before; i < lines().size(); ++i)
            said += lines()[i].find("cannot be resumed") != std::string::npos;
        EXPECT_EQ(said, 1);
        waitForGreeting();
        EXPECT_NE(waitForWord(), nullptr);
    }
}

TEST_F(RoundPauseTest, TheBackKeyOverTheLostWindowStillOpensThePauseWindow) {
    startLevel(2);
    waitForGreeting();
    userInfo.health = 1;
    sortLowest(false);
    ASSERT_NE(childOfRound<ResurrectWin>(), nullptr);
    back();
    EXPECT_NE(pauseWindow(), nullptr);
    // Play on does not bring a lost round back.
    playOn();
    frames(30);
    EXPECT_FALSE(round()->getGameOverFlag());
    EXPECT_FALSE(round()->isTouchEnabled());
}

// A grab of a word that a pause then drops must not outlive the word.
TEST_F(RoundPauseTest, AGrabOfAWordDroppedByAPauseGoesWithIt) {
    startLevel(7);
    playUntilWords(1);
    QDungDung* word = flyLowest();
    frames(3);
    const engine::Point at = word->getPosition();  // a copy: the word moves on
    game().tap(at);                                // grabbed again in flight; a tap keeps the grab
    ASSERT_EQ(pooSrpite, word);
    pause();
    EXPECT_EQ(pooSrpite, nullptr);
    playOn();
    frames(1);
    ASSERT_TRUE(round()->isTouchEnabled());
    // A swipe from empty space has nothing to flick.
    game().down(engine::Point(100, 700));
    game().up(engine::Point(300, 700));
    frames(20);
    EXPECT_EQ(userInfo.combo, 0u);
    EXPECT_EQ(userInfo.health, 3);
}

// A closing window resumes the round only when no other one still covers it.
TEST_F(RoundPauseTest, TheGuidesPauseHelpClosingLeavesTheRoundPausedUnderThePauseWindow) {
    startLevel(0, 1, /*guide=*/true);
    closeWindow(childOfRound<HelpWin>());
    frames(1);
    ASSERT_EQ(round()->isGameState(), GAME_RUN);
    pause();
    // The help window opened from the pause window closes: in the guide's
    // round it raises the round's flag as well as the pause window's.
    GameFighting::m_winPshow = 1;
    PauseInterface::m_showcontrl = 1;
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(round()->isTouchEnabled());
    EXPECT_EQ(GameFighting::m_winPshow, 0);
    playOn();
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    EXPECT_TRUE(round()->isTouchEnabled());
}

TEST_F(RoundPauseTest, PlayOnWhileTheGuideIsStillOpenLeavesTheRoundPaused) {
    startLevel(0, 1, /*guide=*/true);
    pause();
    playOn();
    frames(60);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_EQ(itemCount(), 0);
    closeWindow(childOfRound<HelpWin>());
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
}

TEST_F(RoundPauseTest, ClosingTheShopUnderThePauseWindowLeavesTheRoundPaused) {
    startLevel(4);
    playUntilWords(1);
    pressPassCardWithoutCards();
    MallScene* shop = childOfRound<MallScene>();
    ASSERT_NE(shop, nullptr);
    pause();  // the back key is live over the shop
    ASSERT_NE(pauseWindow(), nullptr);
    closeWindow(shop);
    frames(30);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    playOn();
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
}

TEST_F(RoundPauseTest, PlayOnDuringTheLevelPassedPictureDoesNotRunThePassedRound) {
    startLevel(5);
    waitForGreeting();
    nineteenSorted();
    sortLowest(true);
    ASSERT_TRUE(query().levelPassed());
    pause();
    playOn();
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(round()->isTouchEnabled());
    // The success window still comes when the picture has faded.
    frames(200);
    EXPECT_NE(childOfRound<SucessWin>(), nullptr);
    const int items = itemCount();
    frames(120);
    EXPECT_EQ(itemCount(), items) << "the passed round spawned again";
}

}  // namespace
