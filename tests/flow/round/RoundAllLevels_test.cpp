// Every level of both seasons can be passed: each word is swiped to the side
// its word list gives as soon as it can be grabbed, until the level is passed.
// The highest level reached then stands at 40, the season complete, in both.

#include "round/RoundDriver.h"
#include "windows/FinalWin.h"

namespace {

class RoundAllLevels : public flow::RoundTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundAllLevels, EveryLevelOfTheSeasonIsPassedBySortingItsWordsCorrectly) {
    const int season = GetParam();
    const char* key = season == 2 ? "WordModleMaxLv1" : "WordModleMaxLv";
    for (int level = 0; level < 40; ++level) {
        SCOPED_TRACE("season " + std::to_string(season) + ", level index " + std::to_string(level));
        startLevel(level, season);
        ASSERT_FALSE(query().keyword().empty());
        waitForGreeting();
        int framesRun = 0;
        while (!query().levelPassed() && framesRun < 3000) {
            if (QDungDung* word = lowestWord()) {
                swipe(word, correctSide(word));
                ASSERT_TRUE(word->flicked);
            }
            frames(1);
            ++framesRun;
        }
        ASSERT_TRUE(query().levelPassed()) << query().sortedCount() << " sorts counted";
        EXPECT_EQ(userInfo.health, 3) << "a word was judged wrong or reached the figure";
        EXPECT_EQ(setting(key), level + 1);
    }
    EXPECT_NE(childOfRound<FinalWin>(), nullptr);
    EXPECT_EQ(setting(key), 40);
}

INSTANTIATE_TEST_SUITE_P(BothSeasons, RoundAllLevels, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Season" + std::to_string(param.param);
                         });

}  // namespace
