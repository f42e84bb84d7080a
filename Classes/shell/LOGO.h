#pragma once
// The logo scene: a short timeline, then the main menu.

#include "engine/Layer.h"
#include "engine/Scene.h"

class LOGO : public engine::Layer {
  public:
    // A new scene holding one new LOGO layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<LOGO> create();
};
