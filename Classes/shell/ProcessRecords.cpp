/*
 * Gives the shared game state its starting values in one call. Records are overwritten with
 * default-constructed objects, the screens' flags get their idle constants, and the unlock tables
 * are cleared and then opened at their first entry. A new process-wide record needs a line here
 * too, or its value carries over into the next run.
 */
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

#include <algorithm>
#include <iterator>

void ProcessRecords::reset() {
    userInfo = UserInfo();
    shitVector = ShitVector();
    *userToolInfo = UserToolInfo();
    touchPoint = TouchPoint();
    pooSrpite = nullptr;
    pData = PauseData();
    moisc = 0;
    GameFighting::m_Ready = false;

    RoundFlags::m_winShow = false;
    RoundFlags::m_winPshow = RoundFlags::kNoWindowClosed;
    RoundFlags::m_guideline = RoundFlags::kNoGuide;
    RoundFlags::m_controlBack = false;
    PauseFlags::m_menuflag = false;
    PauseFlags::m_showcontrl = PauseFlags::kHelpNotClosed;
    PauseFlags::m_smallcontrl = PauseFlags::kNoSeasonChosen;
    MapFlags::m_seasonV = Seasons::kSeason1;
    MapFlags::m_wincontrl = MapFlags::kNoRequest;
    MapFlags::m_con = MapFlags::kFinalNotOpened;
    // The level map and the main menu each have their own showExit, so both are lowered.
    MapFlags::showExit = false;
    MenuFlags::showExit = false;
    MenuFlags::m_winShowID = MenuFlags::kNoWindow;

    // Only the first group and its first level are open.
    std::fill(std::begin(Lv_BigJudge), std::end(Lv_BigJudge), 0);
    std::fill(std::begin(Lv_SmJudge), std::end(Lv_SmJudge), 0);
    // These two must follow the fills, which clear entry 0 as well.
    Lv_BigJudge[0] = 1;
    Lv_SmJudge[0] = 1;
}
