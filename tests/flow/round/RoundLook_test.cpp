// What the round shows of its play beyond the words and windows: a mark where
// each judged word lands, a puff where a word reaches the figure, lamps that
// blink as they go on, the keyword giving way to a word that crosses it, the
// pass card flying to the word it sorts, and the level being played in a
// corner. None of it may change what the round records or decides.

#include "round/RoundLook.h"

#include "round/RoundDriver.h"
#include "windows/Celebration.h"

#include <cstdlib>

namespace {

using flow::Side;

class RoundLookTest : public flow::RoundTest {
  protected:
    RoundLook* look() const { return childOfRound<RoundLook>(); }
};

TEST_F(RoundLookTest, EveryJudgementShowsWhetherItWasRightAndAHitShowsItsPuff) {
    startLevel(2);
    ASSERT_NE(look(), nullptr);
    EXPECT_LT(look()->getLocalZOrder(), 4) << "under the windows";

    sortLowest(true);
    EXPECT_EQ(look()->rightMarks, 1);
    EXPECT_EQ(look()->wrongMarks, 0);
    EXPECT_EQ(look()->comboPops, 1) << "the combo number springs up";

    sortLowest(false);
    EXPECT_EQ(look()->rightMarks, 1);
    EXPECT_EQ(look()->wrongMarks, 1);
    EXPECT_EQ(look()->puffs, 0);

    // The left lamp went on: it blinks by its opacity and is shown throughout.
    const engine::Sprite& left = *query().healthLight(0);
    int dimmest = 255;
    for (int i = 0; i < 50; ++i) {
        frames(1);
        ASSERT_TRUE(left.isVisible());
        dimmest = std::min<int>(dimmest, left.getOpacity());
    }
    EXPECT_EQ(look()->blinks, 1);
    EXPECT_LT(dimmest, 128);
    EXPECT_EQ(left.getOpacity(), 255) << "the blink ends fully lit";

    // A word left alone reaches the figure: a puff, and the right lamp blinks.
    const int health = userInfo.health;
    for (int i = 0; i < 1200 && look()->puffs == 0; ++i) frames(1);
    EXPECT_EQ(look()->puffs, 1);
    EXPECT_EQ(userInfo.health, health - 1);
    frames(2);
    EXPECT_EQ(look()->blinks, 2);
    EXPECT_EQ(look()->rightMarks + look()->wrongMarks, 2) << "a hit is not a judgement";
}

TEST_F(RoundLookTest, TheKeywordGivesWayWhileAWordCrossesItAndReturnsAfter) {
    startLevel(4);
    const engine::LabelTTF* keyword = query().ruleLabel();
    waitForGreeting();
    EXPECT_EQ(keyword->getOpacity(), 255);
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    while (word->getPositionY() > keyword->getPositionY() + 100) {
        frames(1);
        ASSERT_EQ(keyword->getOpacity(), 255)
            << "faded with the word at y " << word->getPositionY();
    }
    while (word->getPositionY() > keyword->getPositionY()) frames(1);
    EXPECT_EQ(keyword->getOpacity(), RoundLook::kKeywordFaded);
    EXPECT_TRUE(keyword->isVisible());
    swipe(word, correctSide(word));
    frames(30);
    EXPECT_EQ(keyword->getOpacity(), 255);
}

TEST_F(RoundLookTest, ThePassCardIsSeenFlyingToTheWordItSorts) {
    startLevel(10);
    waitForGreeting();
    for (int i = 0; i < 200 && !query().spawnedAgain(); ++i) frames(1);
    ASSERT_TRUE(query().spawnedAgain());
    tapNode(passCardButton());
    EXPECT_TRUE(query().fallingItems()[0]->flicked);
    EXPECT_EQ(look()->cardsFlown, 1);
    frames(30);
    EXPECT_EQ(look()->rightMarks, 1);
}

// A word's tile never hides a picture the round shows: over the combo, a
// side's arrow or a lit lamp it lets them through; its word stays as it is.
TEST_F(RoundLookTest, AWordsTileLetsTheRoundsPicturesThrough) {
    startLevel(3);
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    engine::LabelTTF* label = nullptr;
    for (const auto& child : word->getChildren())
        if (auto* l = dynamic_cast<engine::LabelTTF*>(child.get())) label = l;
    ASSERT_NE(label, nullptr);
    auto tileOpacities = [label] {
        std::vector<int> o;
        for (const auto& piece : label->getChildren()) o.push_back(piece->getOpacity());
        return o;
    };
    ASSERT_EQ(tileOpacities().size(), 3u) << "the tile's three pieces";
    frames(1);
    EXPECT_EQ(tileOpacities(), std::vector<int>(3, 255));
    // Paused, the round leaves its pictures as they are set here.
    round()->setGameState(GAME_PAUSE);

    struct Case {
        const char* what;
        engine::Node* picture;
    };
    const Case cases[] = {{"combo", round()->comboPicture},
                          {"left arrow", round()->leftGlow},
                          {"lamp 3", round()->healthLights[2].get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.picture->setVisible(true);
        word->setPosition(c.picture->getPosition());
        frames(1);
        EXPECT_EQ(tileOpacities(), std::vector<int>(3, RoundLook::kTileFaded));
        EXPECT_EQ(label->getOpacity(), 255);
        c.picture->setVisible(false);
        frames(1);
        EXPECT_EQ(tileOpacities(), std::vector<int>(3, 255));
    }
}

// The corner names the level being played, and keeps its number while the
// level-passed picture shows (the round has counted on to the next level by then).
TEST_F(RoundLookTest, TheCornerShowsTheSeasonAndTheLevelPlayed) {
    startLevel(5, 2);
    ASSERT_NE(look()->levelLabel, nullptr);
    EXPECT_EQ(look()->seasonLabel->getString(), "Season 2");
    EXPECT_EQ(look()->levelLabel->getString(), "Level 6");
    waitForGreeting();
    while (query().sortedCount() < 20 && !query().levelPassed()) sortLowest(true);
    frames(3);
    ASSERT_TRUE(query().levelPassed());
    ASSERT_NE(query().passedPicture(), nullptr);
    EXPECT_EQ(query().levelIndex(), 6);
    EXPECT_EQ(look()->levelLabel->getString(), "Level 6");
    shot("round-level-passed-celebrates");
}

// A celebration moves by its own numbers: the game's random sequence, which
// draws the words and the music, is where it was.
TEST_F(RoundLookTest, ACelebrationLeavesTheGamesRandomSequenceAlone) {
    launch();
    srand48(2024);
    const long expected = lrand48();
    srand48(2024);
    engine::RefPtr<Celebration> party = Celebration::create(engine::Rect(0, 0, 640, 400), 20);
    ASSERT_FALSE(party->getChildren().empty());
    const engine::Point start = party->getChildren().front()->getPosition();
    for (int i = 0; i < 120; ++i) party->step(1.f / 60);
    EXPECT_NE(party->getChildren().front()->getPosition().y, start.y) << "the confetti falls";
    EXPECT_EQ(lrand48(), expected);
}

}  // namespace
