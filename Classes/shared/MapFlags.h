#pragma once
// The level map's class-wide flags: the season being shown, and the requests
// that the windows over the map post for it to carry out once a frame.
// smallLevelScene inherits them, so smallLevelScene::m_wincontrl is this
// m_wincontrl.

#include "shared/Seasons.h"

class MapFlags {
  public:
    // Values of m_wincontrl.
    static constexpr int kNoRequest = 0;
    static constexpr int kRemoveSelection = 2;  // remove the level selection window
    static constexpr int kRemoveFinal = 3;      // remove the final window
    static constexpr int kNoticeOpen = 4;       // the season-2 notice is open
    // Values of m_con: the final window over the map.
    static constexpr int kFinalNotOpened = 0;
    static constexpr int kFinalClosed = 1;
    static constexpr int kFinalOpen = 2;

    static inline int m_seasonV = Seasons::kSeason1;  // the season shown and played
    static inline int m_wincontrl = kNoRequest;
    static inline int m_con = kFinalNotOpened;
    static inline bool showExit = false;  // the exit dialog is open over the map
};
