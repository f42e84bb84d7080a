#pragma once
// The lost window: play again, or the main menu.

#include "engine/Layer.h"
#include "engine/Scene.h"

class ResurrectWin : public engine::Layer {
  public:
    static engine::RefPtr<ResurrectWin> create();
};
