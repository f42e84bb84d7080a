#pragma once
// The keys of the integers the game keeps in the engine's settings store,
// named once here.

#include "shared/Seasons.h"

class SettingsKeys {
  public:
    // The highest level reached in season 1 and in season 2: the level map
    // unlocks from it, a passed level raises it. The main menu creates both.
    static constexpr const char* kReachedSeason1 = "WordModleMaxLv";
    static constexpr const char* kReachedSeason2 = "WordModleMaxLv1";
    // Set to 3 on the first launch.
    static constexpr const char* kWordModleLv = "WORDMODLELV";

    // The reached-level key of season 2, or of season 1 for any other season.
    static constexpr const char* reachedLevel(int season) {
        return season == Seasons::kSeason2 ? kReachedSeason2 : kReachedSeason1;
    }
};
