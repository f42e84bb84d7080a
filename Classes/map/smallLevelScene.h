#pragma once
// The level map: a tower of eight level groups per season, a trophy on top.

#include "engine/Layer.h"
#include "engine/Scene.h"

// Unlock tables: [0..7] group unlocked, [8..15] group selected.
inline int Lv_BigJudge[16] = {1};
// [0..39] level unlocked, [40..79] level being played.
inline int Lv_SmJudge[80] = {1};

class smallLevelScene : public engine::Layer {
  public:
    // A new scene holding one new smallLevelScene layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<smallLevelScene> create();

    static inline int m_seasonV = 1;     // current season, 1 or 2
    static inline int m_wincontrl = 0;   // 2 remove the selection window, 3 the final window, 4 season notice open
    static inline int m_con = 0;         // 2 final window open, 1 closed
    static inline bool showExit = false; // the exit dialog is open over the map
};
