// The round as a player sees it, written to build/<preset>/shots/ to look at:
// the greeting, words falling, a word over the keyword, a combo with the side lit, the warning
// lights, and the level-passed picture.

#include "round/RoundDriver.h"

namespace {

using RoundShots = flow::RoundTest;

TEST_F(RoundShots, GreetingWordsComboLightsAndPassed) {
    startLevel(4);
    frames(30);
    shot("round-greeting");
    EXPECT_TRUE(game().showsText("Ready Go!"));

    waitForGreeting();
    frames(400);
    shot("round-words-falling");
    EXPECT_GE(itemCount(), 3);

    // A word crossing the keyword: both stay readable through their outlines.
    for (int i = 0; i < 200 && lowestWord() != nullptr && lowestWord()->getPositionY() > 392; ++i)
        frames(1);
    ASSERT_NE(lowestWord(), nullptr);
    EXPECT_NEAR(lowestWord()->getPositionY(), query().ruleLabel()->getPositionY(), 4);
    shot("round-word-over-keyword");

    // A correct sort lights its side and shows the combo with its digits.
    QDungDung* word = lowestWord();
    ASSERT_NE(word, nullptr);
    swipe(word, correctSide(word));
    for (int i = 0; i < 30 && !userInfo.comboShown; ++i) frames(1);
    ASSERT_TRUE(userInfo.comboShown);
    shot("round-combo");
    frames(60);

    // Two wrong sorts light the left and the right lamp.
    sortLowest(false);
    sortLowest(false);
    frames(2);
    shot("round-lights");

    userInfo.health = 3;
    while (query().sortedCount() < 20 && !query().levelPassed()) sortLowest(true);
    frames(3);
    ASSERT_TRUE(query().levelPassed());
    shot("round-level-passed");
}

}  // namespace
