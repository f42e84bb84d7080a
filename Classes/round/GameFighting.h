#pragma once
// One round: words fall, the player sorts them. Alone in its scene.

#include "engine/Layer.h"
#include "engine/Scene.h"

class GameFighting : public engine::Layer {
  public:
    // A new scene holding one new GameFighting layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<GameFighting> create();

    static inline bool m_winShow = false;     // show the success window on the next frame
    static inline int m_winPshow = 0;         // 1: a window over the round closed, resume
    static inline int m_guideline = 0;        // guide help: 0 none, 1 due, 2 shown
    static inline bool m_Ready = false;       // the greeting has ended
    static inline bool m_controlBack = false; // the pause window is open
};
