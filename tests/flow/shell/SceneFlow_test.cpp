// The way into play, as a player walks it: the logo hands over to the main
// menu, the star opens the level map, group 0 opens its levels, level 1
// starts a round of level 0.

#include "FlowTest.h"
#include "map/SelectLvWin.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "shared/UserInfo.h"
#include "shell/FirstInerface.h"
#include "shell/LOGO.h"

namespace {

using SceneFlow = flow::FlowTest;

TEST_F(SceneFlow, StarMapGroupLevelRound) {
    launch();
    ASSERT_NE(screen<LOGO>(), nullptr);
    frames(91 + 20);
    ASSERT_NE(screen<FirstInerface>(), nullptr);

    tap(365, 320);  // the star
    settle();
    ASSERT_NE(screen<smallLevelScene>(), nullptr);

    tap(318, 52);  // group 0's big light
    frames(2);
    ASSERT_NE(find<SelectLvWin>(), nullptr);

    tap(125, 175);  // its first level button
    settle();
    ASSERT_NE(screen<GameFighting>(), nullptr);
    EXPECT_EQ(Lv_SmJudge[40], 1) << "level 1 is the one being played";
    EXPECT_EQ(userInfo.wordLevel, 0);
    EXPECT_EQ(userInfo.screenState, 2) << "a new player's first round opens the guide";
    shot("flow-first-round");
}

}  // namespace
