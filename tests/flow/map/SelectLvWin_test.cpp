// The level selection window over the map: its buttons for groups of four and
// six levels, locked and unlocked, the return button, and a level tap that
// starts the round of that level.

#include "MapDriver.h"
#include "round/GameFighting.h"

namespace {

using SelectTest = flow::MapTest;

struct WindowCase {
    const char* name;
    int reached;  // "WordModleMaxLv"
    int group;
    int first;         // the group's first level
    int highestGroup;  // where the figure stands
    std::vector<engine::Point> places;
};

class SelectWindowTest : public SelectTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SelectWindowTest, ShowsTheGroupsLevels) {
    const WindowCase& c = GetParam();
    openMap(c.reached);
    tapGroup(c.group);

    SelectLvWin* win = selection();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getParent(), map());
    EXPECT_EQ(win->getLocalZOrder(), 1000);
    EXPECT_EQ(win->group(), c.group);
    for (int g = 0; g < 8; ++g) EXPECT_EQ(Lv_BigJudge[8 + g], g == c.group ? 1 : 0) << g;
    for (int g = 0; g < 8; ++g) EXPECT_FALSE(map()->figure(g)->isVisible()) << g;
    EXPECT_FALSE(menuEnabled(77));
    EXPECT_FALSE(menuEnabled(177));

    ASSERT_EQ(win->buttons().size(), c.places.size());
    for (std::size_t m = 0; m < c.places.size(); ++m) {
        const int level = c.first + int(m);
        engine::Sprite* button = win->buttons()[m];
        EXPECT_EQ(button->getPosition(), c.places[m]) << m;
        EXPECT_TRUE(shows(button, level <= c.reached ? "button.png" : "button_1.png")) << m;
        ASSERT_NE(win->label(int(m)), nullptr);
        EXPECT_EQ(win->label(int(m))->getString(), std::to_string(m + 1));
        EXPECT_EQ(win->label(int(m))->getParent(), button);
    }
    // The next level to play wears a ring round its badge, when it is in this group;
    // a season passed whole (40 stored) rings none.
    const int next = c.reached;
    if (next >= c.first && next < c.first + int(c.places.size())) {
        ASSERT_NE(win->nextRing(), nullptr);
        EXPECT_TRUE(shows(win->nextRing(), "levelNext.png"));
        EXPECT_EQ(
            win->nextRing()->getPosition(),
            engine::Point(c.places[next - c.first].x - 14, c.places[next - c.first].y - 14.5f));
        EXPECT_LT(win->nextRing()->getLocalZOrder(), 4);
    } else {
        EXPECT_EQ(win->nextRing(), nullptr);
    }
    shot(std::string("select_") + c.name);

    // The return button hides the window; the map removes it at its next frame,
    // and the figure stands on its floor again.
    tapOnlyItemOf(SelectLvWin::kReturnMenuTag);
    frames(1);
    EXPECT_EQ(selection(), nullptr);
    EXPECT_TRUE(mapMenusEnabled());
    EXPECT_EQ(smallLevelScene::m_wincontrl, 0);
    for (int g = 0; g < 8; ++g) EXPECT_EQ(map()->figure(g)->isVisible(), g == c.highestGroup) << g;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SelectWindowTest,
    ::testing::Values(
        WindowCase{"four", 1, 0, 0, 0, {{125, 175}, {245, 250}, {395, 250}, {515, 175}}},
        WindowCase{"six",
                   24,
                   5,
                   22,
                   5,
                   {{100, 140}, {155, 240}, {255, 295}, {370, 295}, {470, 240}, {525, 140}}},
        WindowCase{"last",
                   39,
                   7,
                   34,
                   7,
                   {{100, 140}, {155, 240}, {255, 295}, {370, 295}, {470, 240}, {525, 140}}},
        WindowCase{"complete",
                   40,
                   7,
                   34,
                   7,
                   {{100, 140}, {155, 240}, {255, 295}, {370, 295}, {470, 240}, {525, 140}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SelectTest, UnlockedLevelStartsItsRound) {
    openMap(5);
    Lv_SmJudge[40 + 3] = 1;  // a mark left by an earlier round
    tapGroup(1);
    ASSERT_NE(selection(), nullptr);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Lv_SmJudge[40 + i], 0) << i;

    // Level 6 (index 5) is locked: nothing happens.
    tapLevel(2);
    settle();
    ASSERT_NE(selection(), nullptr);
    EXPECT_EQ(screen<GameFighting>(), nullptr);

    tapLevel(1);
    settle();
    EXPECT_NE(screen<GameFighting>(), nullptr);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Lv_SmJudge[40 + i], i == 5 ? 1 : 0) << i;
    EXPECT_EQ(smallLevelScene::m_seasonV, 1);
}

TEST_F(SelectTest, FirstLevelOfTheFirstGroup) {
    openMap();
    tapGroup(0);
    tapLevel(0);
    settle();
    EXPECT_NE(screen<GameFighting>(), nullptr);
    EXPECT_EQ(Lv_SmJudge[40], 1);
}

TEST_F(SelectTest, FirstLevelOfAGroup) {
    struct Case {
        int g, first;
    };
    for (const Case c :
         {Case{-1, 0}, Case{0, 0}, Case{3, 12}, Case{4, 16}, Case{7, 34}, Case{8, 0}})
        EXPECT_EQ(SelectLvWin::JudgeSmLv(c.g), c.first) << c.g;
}

}  // namespace
