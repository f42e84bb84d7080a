// The layout of a season's levels: where each group starts and ends, and
// which level the unlock table marks as being played.

#include "shared/Seasons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

TEST(SeasonsTest, GroupsStartAndEndWhereTheTowerShowsThem) {
    const int firsts[] = {0, 4, 8, 12, 16, 22, 28, 34};
    for (int group = 0; group < Seasons::kGroups; ++group)
        EXPECT_EQ(Seasons::firstLevel(group), firsts[group]) << "group " << group;
    EXPECT_EQ(Seasons::firstLevel(-1), 0);
    EXPECT_EQ(Seasons::firstLevel(Seasons::kGroups), 0);

    const std::set<int> lasts = {3, 7, 11, 15, 21, 27, 33, 39};
    for (int level = -1; level <= Seasons::kLevels; ++level)
        EXPECT_EQ(Seasons::isLastOfGroup(level), lasts.count(level) == 1) << "level " << level;
}

TEST(SeasonsTest, ThePlayedLevelIsTheLowestMarkedOne) {
    int saved[std::size(Lv_SmJudge)];
    std::copy(std::begin(Lv_SmJudge), std::end(Lv_SmJudge), saved);
    struct Case {
        std::set<int> marked;  // levels marked as being played
        int played;
    };
    const Case cases[] = {{{}, -1}, {{0}, 0}, {{39}, 39}, {{12, 5}, 5}};
    for (const Case& c : cases) {
        std::fill(std::begin(Lv_SmJudge), std::end(Lv_SmJudge), 0);
        Lv_SmJudge[7] = 1;  // unlocked, not played: ignored
        for (int level : c.marked) Lv_SmJudge[Seasons::kLevels + level] = 1;
        EXPECT_EQ(Seasons::playedLevel(), c.played);
    }
    std::copy(std::begin(saved), std::end(saved), Lv_SmJudge);
}

}  // namespace
