/*
 * Scans the second half of Lv_SmJudge, where a mark at entry 45 means level 5.
 */
#include "shared/Seasons.h"

int Seasons::playedLevel() {
    for (int level = 0; level < kLevels; ++level)
        if (Lv_SmJudge[kLevels + level] == 1) return level;
    return -1;
}
