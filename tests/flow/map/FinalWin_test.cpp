// The final window's close by screen state, on the level map (tag 787) and
// inside a round.

#include "MapDriver.h"
#include "round/GameFighting.h"

namespace {

struct CloseCase {
    const char* name;
    bool inRound;  // shown by a round rather than by the map's trophy
    int state;     // the screen state when it is closed
    bool toMap;    // a new level map scene follows
    bool hidden;   // the window hides at once
    bool request;  // the map is asked to remove it (m_wincontrl 3, m_con 1)
    int stateAfter;
};

class FinalCloseTest : public flow::MapTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FinalCloseTest, CloseFollowsTheScreenState) {
    const CloseCase& c = GetParam();
    engine::Node* oldScreen = nullptr;
    if (c.inRound) {
        launch();
        engine::Director::getInstance().replaceScene(GameFighting::scene());
        settle();
        ASSERT_NE(screen<GameFighting>(), nullptr);
        engine::RefPtr<FinalWin> win = FinalWin::create();
        ASSERT_NE(win, nullptr);
        screen<GameFighting>()->addChild(win, 100000);
        oldScreen = screen<GameFighting>();
    } else {
        openMap(40);
        tapTrophy();
        oldScreen = map();
    }
    FinalWin* win = find<FinalWin>();
    ASSERT_NE(win, nullptr);
    smallLevelScene::m_con = 2;
    smallLevelScene::m_wincontrl = 0;
    userInfo.screenState = c.state;

    win->closeSwitch();
    EXPECT_EQ(win->isVisible(), !c.hidden);
    EXPECT_EQ(smallLevelScene::m_wincontrl, c.request ? 3 : 0);
    EXPECT_EQ(smallLevelScene::m_con, c.request ? 1 : 2);
    EXPECT_EQ(userInfo.screenState, c.stateAfter);

    settle();
    if (c.toMap) {
        ASSERT_NE(map(), nullptr);
        EXPECT_NE(map(), oldScreen);
        EXPECT_EQ(find<FinalWin>(), nullptr);
    } else if (c.inRound) {
        // No map takes the request: the round stays with its window.
        EXPECT_EQ(screen<GameFighting>(), oldScreen);
    } else {
        EXPECT_EQ(map(), oldScreen);
        EXPECT_EQ(finalWin(), nullptr);
        EXPECT_TRUE(mapMenusEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, FinalCloseTest,
    ::testing::Values(CloseCase{"map_running_round", false, 1, true, true, false, 4},
                      CloseCase{"map_front", false, 4, false, true, true, 4},
                      CloseCase{"map_after_door", false, 2, false, false, true, 2},
                      CloseCase{"map_other", false, 0, false, false, true, 0},
                      CloseCase{"round_running", true, 1, true, true, false, 4},
                      // A round whose pause window was used still leads to the map.
                      CloseCase{"round_paused_before", true, 2, true, true, false, 4},
                      CloseCase{"round_front", true, 4, false, true, true, 4},
                      CloseCase{"round_other", true, 0, false, false, true, 0}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
