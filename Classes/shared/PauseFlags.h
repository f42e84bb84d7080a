#pragma once
// The pause window's class-wide flags, read by the round, the level map and
// the help window. PauseInterface inherits them, so
// PauseInterface::m_showcontrl is this m_showcontrl.

class PauseFlags {
  public:
    // The paused round was left through the door: the next round does not resume it.
    static inline bool m_menuflag = false;
    // 1: the help window opened from here closed; turn the pause menu back on.
    static inline int m_showcontrl = 0;
    // 2: the level map opens on season 2; 1: on season 1.
    static inline int m_smallcontrl = 0;
};
