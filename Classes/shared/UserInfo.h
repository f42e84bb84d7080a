#pragma once
// The player state of a round, kept process-wide so that it survives from one
// round scene to the next and windows over the round can read and change it.

#include "tables/ModleFindWordInfo.h"

#include <cstdint>
#include <vector>

class UserInfo {
  public:
    std::uint64_t score = 0;
    std::uint32_t combo = 0;
    std::int32_t ruleId = 0;      // word level index + 10
    std::int32_t lastJudge = -1;  // 1 correct, 0 wrong, -1 nothing pending
    std::int32_t lastSide = -1;   // 0 left, 1 right, -1 nothing pending
    std::int32_t wordLevel = 0;
    std::int32_t health = 3;
    bool scoredFlag = false;
    bool comboShown = false;
    // 1 round running, 2 the round's pause window or guide was opened, 4 front screens.
    std::int32_t screenState = 0;
    std::vector<ModleFindWordInfo> shownWords;
    std::vector<ModleFindWordInfo> savedWords;
};

inline UserInfo userInfo;
