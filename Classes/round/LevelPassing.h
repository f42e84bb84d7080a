#pragma once
// What passing a level leaves behind: the next level index, the highest level
// reached in the settings store, and the picture that tells the player.

class LevelPassing {
  public:
    // The index after `levelIndex`, held at the last row of the season being
    // played only: a short table of the other season must not hold this
    // season's progress back. Unchanged past the table without tables.
    static int nextLevel(int levelIndex, int season);
    // The value passing stores for the season: the season complete
    // (Seasons::kComplete, one past the last index) after its last level,
    // else `nextLevel`. The map reads the complete value as the season done
    // and unlocks no more than its last level.
    static int reachedValue(int nextLevel);
    // Raises the season's reached-level key to `reached` and flushes the
    // store; a lower or equal value leaves it alone, so the key only grows.
    static void storeReached(int season, int reached);
    // "win_2.png" when the chosen level completes its group, else "win_1.png".
    static const char* pictureName();
};
