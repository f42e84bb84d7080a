#pragma once
// The success window: next level, again, or the main menu.

#include "engine/Layer.h"
#include "engine/Scene.h"

class SucessWin : public engine::Layer {
  public:
    static engine::RefPtr<SucessWin> create();
};
