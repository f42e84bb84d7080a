// Passing a level: twenty counted correct sorts, the progress kept in the
// settings store for the level map, the level-passed picture and the success
// window, the final window after the last level of a season.

#include "round/RoundDriver.h"
#include "tables/LoadWordModleXML.h"
#include "windows/FinalWin.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include "engine/SpriteFrameCache.h"

#include <array>
#include <functional>

namespace {

using RoundLevels = flow::RoundTest;

bool shows(const engine::Sprite* sprite, const char* frame) {
    return sprite != nullptr &&
           sprite->isFrameDisplayed(
               engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame).get());
}

TEST_F(RoundLevels, TwentyCorrectSortsPassTheLevelAndTheSuccessWindowFollows3sLater) {
    startLevel(2);
    waitForGreeting();
    for (int i = 0; i < 20; ++i) {
        ASSERT_FALSE(query().levelPassed()) << "passed after " << i << " sorts";
        sortLowest(true);
    }
    EXPECT_EQ(query().sortedCount(), 20);
    EXPECT_EQ(userInfo.score, 20u * 60u);
    ASSERT_TRUE(query().levelPassed());
    EXPECT_FLOAT_EQ(query().progress(), 0.f);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(round()->isTouchEnabled());
    EXPECT_FALSE(query().buttonsEnabled());
    EXPECT_TRUE(userInfo.shownWords.empty());
    EXPECT_EQ(setting("WordModleMaxLv"), 3);
    ASSERT_NE(query().passedPicture(), nullptr);
    EXPECT_EQ(query().passedPicture()->getLocalZOrder(), 1000);
    EXPECT_TRUE(shows(query().passedPicture(), "win_1.png"));

    int waited = 0;
    while (childOfRound<SucessWin>() == nullptr && waited < 400) {
        frames(1);
        ++waited;
    }
    ASSERT_NE(childOfRound<SucessWin>(), nullptr);
    EXPECT_EQ(childOfRound<SucessWin>()->getLocalZOrder(), 1000);
    EXPECT_NEAR(waited, 3 * 60, 22);  // counted from the pass, less the flight's last frames
    EXPECT_FALSE(GameFighting::m_winShow);
    frames(60);
    EXPECT_EQ(countOf<SucessWin>(), 1);
}

// The end of a word's flight, as the flight's last step runs it: judged
// where it stands, then hidden.
void landOn(QDungDung* word, flow::Side side) {
    word->setPositionX(side == flow::Side::Left ? 100.f : 540.f);
    GameFighting::userSeparateJudge(word, 0);
    word->setVisible(false);
}

// The twentieth correct sort is counted at the end of one frame; the last
// light goes before the lost-round check of the next. That frame loses the
// round and passes nothing: no picture, no success window, nothing stored.
TEST_F(RoundLevels, AFrameThatLosesTheRoundPassesNoLevel) {
    struct Case {
        const char* name;
        std::function<void(QDungDung* word)> lastLight;  // between the two frames
    };
    const Case cases[] = {
        {"a word reaches the figure",
         [this](QDungDung* word) { word->setPosition(query().manSprite()->getPosition()); }},
        {"a wrong sort lands", [this](QDungDung* word) { landOn(word, other(correctSide(word))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting("WordModleMaxLv", 0);
        startLevel(5);
        playUntilWords(2);
        QDungDung* twentieth = query().fallingItems()[0].get();
        QDungDung* last = query().fallingItems()[1].get();
        nineteenSorted();
        userInfo.health = 1;

        landOn(twentieth, correctSide(twentieth));
        frames(1);
        ASSERT_EQ(query().sortedCount(), 20);
        ASSERT_FLOAT_EQ(query().progress(), 100.f);
        ASSERT_FALSE(query().levelPassed()) << "counted at the frame's end";

        c.lastLight(last);
        frames(1);
        EXPECT_EQ(userInfo.health, 0);
        EXPECT_FALSE(round()->getGameOverFlag());
        EXPECT_EQ(shownOverRound<ResurrectWin>(), 1);
        EXPECT_EQ(lights(), (std::array<bool, 3>{true, true, true})) << "the third light goes on";
        EXPECT_FALSE(query().levelPassed());
        EXPECT_EQ(query().passedPicture(), nullptr);
        EXPECT_EQ(setting("WordModleMaxLv"), 0) << "a lost level unlocked the next";

        frames(300);
        EXPECT_EQ(countOf<SucessWin>(), 0);
        EXPECT_EQ(countOf<FinalWin>(), 0);
        EXPECT_EQ(shownOverRound<ResurrectWin>(), 1);
        EXPECT_EQ(setting("WordModleMaxLv"), 0);
    }
}

TEST_F(RoundLevels, TheHighestLevelReachedOnlyGrows) {
    const struct {
        int season;
        int level;
        int stored;
        const char* key;
        int expected;
    } cases[] = {
        {1, 7, 7, "WordModleMaxLv", 8},
        {1, 3, 10, "WordModleMaxLv", 10},
        {2, 5, 2, "WordModleMaxLv1", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " level " + std::to_string(c.level));
        setSetting("WordModleMaxLv", c.season == 1 ? c.stored : 4);
        setSetting("WordModleMaxLv1", c.season == 2 ? c.stored : 4);
        startLevel(c.level, c.season);
        waitForGreeting();
        nineteenSorted();
        sortLowest(true);
        ASSERT_TRUE(query().levelPassed());
        EXPECT_EQ(setting(c.key), c.expected);
        // The other season's progress is left alone.
        EXPECT_EQ(setting(c.season == 1 ? "WordModleMaxLv1" : "WordModleMaxLv"), 4);
    }
}

TEST_F(RoundLevels, TheLastLevelOfAGroupShowsTheTrophyPicture) {
    const struct {
        int level;
        const char* picture;
    } cases[] = {{3, "win_2.png"},  {7, "win_2.png"},  {11, "win_2.png"}, {15, "win_2.png"},
                 {21, "win_2.png"}, {27, "win_2.png"}, {33, "win_2.png"}, {0, "win_1.png"},
                 {4, "win_1.png"},  {20, "win_1.png"}, {38, "win_1.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        startLevel(c.level);
        EXPECT_EQ(GameFighting::JudgeBigLv(), std::string(c.picture) == "win_2.png");
        waitForGreeting();
        nineteenSorted();
        sortLowest(true);
        ASSERT_TRUE(query().levelPassed());
        EXPECT_TRUE(shows(query().passedPicture(), c.picture));
        EXPECT_EQ(childOfRound<FinalWin>(), nullptr);
    }
}

TEST_F(RoundLevels, TheLastLevelOfASeasonShowsTheFinalWindowAtOnce) {
    for (int season : {1, 2}) {
        SCOPED_TRACE("season " + std::to_string(season));
        startLevel(39, season);
        waitForGreeting();
        nineteenSorted();
        sortLowest(true);
        ASSERT_TRUE(query().levelPassed());
        FinalWin* final = childOfRound<FinalWin>();
        ASSERT_NE(final, nullptr);
        EXPECT_EQ(final->getLocalZOrder(), 100000);
        EXPECT_EQ(query().passedPicture(), nullptr);
        EXPECT_FALSE(round()->isTouchEnabled());
        // One past the last index: the season is complete.
        EXPECT_EQ(setting(season == 2 ? "WordModleMaxLv1" : "WordModleMaxLv"), 40);
        frames(400);
        EXPECT_EQ(childOfRound<SucessWin>(), nullptr);
    }
}

// A season-2 table cut short must not hold back what season 1 stores.
TEST_F(RoundLevels, ASeasonOnePassIsKeptWithADamagedSeasonTwoTable) {
    damageTable("modle1.xml", 5);
    startLevel(10, 1);
    EXPECT_EQ(query().keyword(),
              LoadWordModleXML::getSingletonPtr()->getModleFindWord(10).ModleKeyWords);
    waitForGreeting();
    nineteenSorted();
    sortLowest(true);
    ASSERT_TRUE(query().levelPassed());
    EXPECT_EQ(setting("WordModleMaxLv"), 11);
}

}  // namespace
