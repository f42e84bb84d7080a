#pragma once
// The player state of a round, kept process-wide so that it survives from one
// round scene to the next and windows over the round can read and change it.

#include "tables/ModleFindWordInfo.h"

#include <cstdint>
#include <vector>

class UserInfo {
  public:
    // Values of screenState: where the player is.
    static constexpr std::int32_t kNoScreen = 0;      // nothing shown yet
    static constexpr std::int32_t kRoundRunning = 1;  // a round, no pause window or guide yet
    // A round whose pause window or guide has been opened.
    static constexpr std::int32_t kRoundInterrupted = 2;
    static constexpr std::int32_t kFrontScreens = 4;  // the menu or the level map

    std::uint64_t score = 0;
    std::uint32_t combo = 0;
    std::int32_t ruleId = 0;      // word level index + 10
    std::int32_t lastJudge = -1;  // 1 correct, 0 wrong, -1 nothing pending
    std::int32_t lastSide = -1;   // 0 left, 1 right, -1 nothing pending
    std::int32_t wordLevel = 0;
    std::int32_t health = 3;
    bool scoredFlag = false;
    bool comboShown = false;
    std::int32_t screenState = kNoScreen;
    std::vector<ModleFindWordInfo> shownWords;
    std::vector<ModleFindWordInfo> savedWords;
};

inline UserInfo userInfo;
