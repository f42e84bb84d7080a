#pragma once
// The level map's class-wide flags: the season being shown, and the requests
// that the windows over the map post for it to carry out once a frame.
// smallLevelScene inherits them, so smallLevelScene::m_wincontrl is this
// m_wincontrl.

class MapFlags {
  public:
    static inline int m_seasonV = 1;  // current season, 1 or 2
    // 2 remove the selection window, 3 the final window, 4 season notice open
    static inline int m_wincontrl = 0;
    static inline int m_con = 0;          // 2 final window open, 1 closed
    static inline bool showExit = false;  // the exit dialog is open over the map
};
