#pragma once
// The pause window over a round: play on, restart, door to the map, help, sound.

#include "engine/Layer.h"
#include "engine/Scene.h"

class PauseInterface : public engine::Layer {
  public:
    static engine::RefPtr<PauseInterface> create();

    // The paused round was left through the door: the next round does not resume it.
    static inline bool m_menuflag = false;
    // 1: the help window opened from here closed; turn the pause menu back on.
    static inline int m_showcontrl = 0;
    // 2: the level map opens on season 2; 1: on season 1.
    static inline int m_smallcontrl = 0;
};
