#pragma once
// The main menu: star (level map), shop, help and the sound switch; back opens the exit dialog.

#include "engine/Layer.h"
#include "engine/Scene.h"

class FirstInerface : public engine::Layer {
  public:
    // A new scene holding one new FirstInerface layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<FirstInerface> create();

    // True while the exit dialog is open over the main menu.
    static inline bool showExit = false;
    // Window over the menu: 0 none, 1 help, 2 shop.
    static inline int m_winShowID = 0;
};
