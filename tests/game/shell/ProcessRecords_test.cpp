// One reset puts back every record that outlives a scene, so that a test
// which leaves a round, a window or the map half way does not leak into the
// next one run by the same process.

#include "shell/ProcessRecords.h"

#include "profile/PauseData.h"
#include "round/GameFighting.h"
#include "round/QDungDung.h"
#include "round/TouchPoint.h"
#include "shared/MapFlags.h"
#include "shared/MenuFlags.h"
#include "shared/PauseFlags.h"
#include "shared/RoundFlags.h"
#include "shared/Seasons.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shared/UserToolInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Every record as a paused round over the second season leaves it.
void scribble() {
    userInfo.score = 900;
    userInfo.health = 1;
    userInfo.screenState = 2;
    userInfo.shownWords.resize(3);
    shitVector.startKind = 2;
    userToolInfo->passCardOn = true;
    touchPoint.downPoint = engine::Point(10, 20);
    pooSrpite = reinterpret_cast<QDungDung*>(&userInfo);  // never followed
    pData.itemCount = 7;
    moisc = 2;
    GameFighting::m_Ready = true;
    GameFighting::m_winShow = true;
    GameFighting::m_winPshow = 1;
    GameFighting::m_guideline = 2;
    GameFighting::m_controlBack = true;
    PauseFlags::m_menuflag = true;
    PauseFlags::m_showcontrl = 1;
    PauseFlags::m_smallcontrl = 2;
    MapFlags::m_seasonV = 2;
    MapFlags::m_wincontrl = 4;
    MapFlags::m_con = 2;
    MapFlags::showExit = true;
    MenuFlags::showExit = true;
    MenuFlags::m_winShowID = 2;
    std::fill(std::begin(Lv_BigJudge), std::end(Lv_BigJudge), 1);
    std::fill(std::begin(Lv_SmJudge), std::end(Lv_SmJudge), 1);
}

TEST(ProcessRecordsTest, ResetGivesEveryRecordItsFreshProcessValue) {
    scribble();
    ProcessRecords::reset();

    EXPECT_EQ(userInfo.score, 0u);
    EXPECT_EQ(userInfo.health, 3);
    EXPECT_EQ(userInfo.screenState, 0);
    EXPECT_TRUE(userInfo.shownWords.empty());
    EXPECT_EQ(shitVector.startKind, 0);
    EXPECT_FALSE(userToolInfo->passCardOn);
    EXPECT_EQ(touchPoint.downPoint, engine::Point());
    EXPECT_EQ(pooSrpite, nullptr);
    EXPECT_EQ(pData.itemCount, 0);
    EXPECT_EQ(moisc, 0);
    EXPECT_FALSE(GameFighting::m_Ready);
    EXPECT_FALSE(GameFighting::m_winShow);
    EXPECT_EQ(GameFighting::m_winPshow, 0);
    EXPECT_EQ(GameFighting::m_guideline, 0);
    EXPECT_FALSE(GameFighting::m_controlBack);
    EXPECT_FALSE(PauseFlags::m_menuflag);
    EXPECT_EQ(PauseFlags::m_showcontrl, 0);
    EXPECT_EQ(PauseFlags::m_smallcontrl, 0);
    EXPECT_EQ(MapFlags::m_seasonV, 1);
    EXPECT_EQ(MapFlags::m_wincontrl, 0);
    EXPECT_EQ(MapFlags::m_con, 0);
    EXPECT_FALSE(MapFlags::showExit);
    EXPECT_FALSE(MenuFlags::showExit);
    EXPECT_EQ(MenuFlags::m_winShowID, 0);
    // Only the first group and the first level open, nothing chosen.
    for (int g = 0; g < 2 * Seasons::kGroups; ++g) EXPECT_EQ(Lv_BigJudge[g], g == 0) << g;
    for (int i = 0; i < 2 * Seasons::kLevels; ++i) EXPECT_EQ(Lv_SmJudge[i], i == 0) << i;
}

}  // namespace
