/*
 * Turns a passed level into the next index, a stored progress value and a picture name. The value
 * and the picture depend on the level LevelChoice reports as chosen, so ask for them while that
 * level is still marked.
 */
#include "round/LevelPassing.h"

#include "round/LevelChoice.h"
#include "shared/Seasons.h"
#include "shared/SettingsKeys.h"
#include "tables/LoadWordModleXML.h"

#include "engine/UserDefault.h"

#include <algorithm>

int LevelPassing::nextLevel(int levelIndex, int season) {
    const int next = levelIndex + 1;
    if (LoadWordModleXML::getSingletonPtr() == nullptr) return next;
    const int rows = LevelChoice::levelsInTable(season);
    // With 40 rows, 38 gives 39 and 39 stays 39; an empty table gives 0.
    return next > rows - 1 ? std::max(rows - 1, 0) : next;
}

int LevelPassing::reachedValue(int nextLevel) {
    return LevelChoice::chosen() == Seasons::kLastLevel ? Seasons::kComplete : nextLevel;
}

void LevelPassing::storeReached(int season, int reached) {
    const char* key = SettingsKeys::reachedLevel(season);
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A key not yet stored reads as 0, so reached 0 writes nothing.
    if (settings.getIntegerForKey(key, 0) < reached) {
        settings.setIntegerForKey(key, reached);
        // On the writer thread: the frame that passes the level does not
        // wait on the disk.
        settings.flushInBackground();
    }
}

const char* LevelPassing::pictureName() {
    return LevelChoice::chosenEndsGroup() ? "win_2.png" : "win_1.png";
}
