#pragma once
// Which word level a round plays, and what the word tables hold for it. The
// season picks the table set: season 2 reads the second, every other season
// the first. Without tables a level has an empty row and no words.

#include "tables/ModleFindWord.h"

#include <vector>

class LevelChoice {
  public:
    // The level marked as being played in Lv_SmJudge, or -1.
    static int chosen();
    // The level a new or restarted round plays: the chosen one, else
    // `current`; never below 0.
    static int levelToPlay(int current);
    // True when the chosen level (level 0 when none is marked) is the last of
    // its group.
    static bool chosenEndsGroup();
    // The number of levels in the season's table; 0 without tables.
    static int levelsInTable(int season);
    // The level's row, with its keyword.
    static ModleFindWord row(int season, int levelIndex);
    // The distinct word ids of the block of `wordLevel`, in table order; empty
    // when `levelIndex` has no row in the level table, since such a level has
    // no words to play either.
    static std::vector<int> wordIds(int season, int levelIndex, int wordLevel);
};
