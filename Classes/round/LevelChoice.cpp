/*
 * Resolves the level being played and reads its table data. The level comes from
 * Seasons::playedLevel and the rows and words from the LoadWordModleXML singleton, both asked for
 * anew on each call, so nothing is cached here.
 */
#include "round/LevelChoice.h"

#include "shared/Seasons.h"
#include "tables/LoadWordModleXML.h"

#include <algorithm>

int LevelChoice::chosen() {
    return Seasons::playedLevel();
}

int LevelChoice::levelToPlay(int current) {
    // With no level marked (-1), current 4 gives 4 and current -1 gives 0.
    const int level = chosen() >= 0 ? chosen() : current;
    return level < 0 ? 0 : level;
}

bool LevelChoice::chosenEndsGroup() {
    const int level = chosen();
    return Seasons::isLastOfGroup(level < 0 ? 0 : level);
}

int LevelChoice::levelsInTable(int season) {
    const LoadWordModleXML* tables = LoadWordModleXML::getSingletonPtr();
    if (tables == nullptr) return 0;
    return static_cast<int>(season == Seasons::kSeason2 ? tables->levelCount1()
                                                        : tables->levelCount());
}

ModleFindWord LevelChoice::row(int season, int levelIndex) {
    const LoadWordModleXML* tables = LoadWordModleXML::getSingletonPtr();
    if (tables == nullptr) return ModleFindWord();
    return season == Seasons::kSeason2 ? tables->getModleFindWord1(levelIndex)
                                       : tables->getModleFindWord(levelIndex);
}

std::vector<int> LevelChoice::wordIds(int season, int levelIndex, int wordLevel) {
    std::vector<int> ids;
    const LoadWordModleXML* tables = LoadWordModleXML::getSingletonPtr();
    // levelIndex only gates the lookup, while wordLevel picks the block; with 40 rows, indexes 0
    // to 39 pass.
    if (tables == nullptr || levelIndex < 0 || levelIndex >= levelsInTable(season)) return ids;
    const bool second = season == Seasons::kSeason2;
    for (const ModleFindWordInfo& word :
         second ? tables->getLevelWords1(wordLevel) : tables->getLevelWords(wordLevel)) {
        // The first occurrence of an id wins, so ids 7, 3, 7 give 7, 3.
        if (std::find(ids.begin(), ids.end(), word.smallNum) == ids.end())
            ids.push_back(word.smallNum);
    }
    return ids;
}
