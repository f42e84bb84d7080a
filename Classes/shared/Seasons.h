#pragma once
// How the word levels of a season are laid out, and the unlock tables through
// which the level map hands the chosen level to the round. Two seasons, each
// of 40 levels in the eight groups of the map's tower: four groups of four
// levels, then four of six.

class Seasons {
  public:
    // The seasons by number, as smallLevelScene::m_seasonV holds them.
    static constexpr int kSeason1 = 1;
    static constexpr int kSeason2 = 2;
    static constexpr int kLevels = 40;  // word levels in a season
    static constexpr int kLastLevel = kLevels - 1;
    // The reached level that passing a season's last level stores, one past
    // its index: the season is complete at this value or more, while
    // unlocking reads the stored value as 0..kLastLevel.
    static constexpr int kComplete = kLevels;
    static constexpr int kGroups = 8;

    // The first level of group `group`; 0 for a group that does not exist.
    static constexpr int firstLevel(int group) {
        return group < 0 || group >= kGroups ? 0 : kFirstLevels[group];
    }
    // True for the last level of a group: 3, 7, 11, 15, 21, 27, 33 and 39.
    static constexpr bool isLastOfGroup(int level) {
        for (int group = 1; group < kGroups; ++group)
            if (level == kFirstLevels[group] - 1) return true;
        return level == kLastLevel;
    }
    // The lowest level marked as being played in Lv_SmJudge, or -1.
    static int playedLevel();

  private:
    static constexpr int kFirstLevels[kGroups] = {0, 4, 8, 12, 16, 22, 28, 34};
};

// Unlock tables: [0..7] group unlocked, [8..15] group selected.
inline int Lv_BigJudge[2 * Seasons::kGroups] = {1};
// [0..39] level unlocked, [40..79] level being played.
inline int Lv_SmJudge[2 * Seasons::kLevels] = {1};
