#pragma once
// The pause window's class-wide flags, read by the round, the level map and
// the help window. PauseInterface inherits them, so
// PauseInterface::m_showcontrl is this m_showcontrl.

#include "shared/Seasons.h"

class PauseFlags {
  public:
    // Values of m_showcontrl.
    static constexpr int kHelpNotClosed = 0;
    static constexpr int kHelpClosed = 1;  // the help window opened from here closed
    // Values of m_smallcontrl: the season the level map opens on, or none
    // chosen yet (the map then opens on season 1).
    static constexpr int kNoSeasonChosen = 0;

    // The paused round was left through the door: the next round does not resume it.
    static inline bool m_menuflag = false;
    // kHelpClosed: turn the pause menu back on.
    static inline int m_showcontrl = kHelpNotClosed;
    // Seasons::kSeason1 or kSeason2 once a season was chosen on the map or
    // left through the pause window's door.
    static inline int m_smallcontrl = kNoSeasonChosen;
};
