#pragma once
// The level selection window: the levels of one group as round buttons.

#include "engine/Layer.h"
#include "engine/Scene.h"

class SelectLvWin : public engine::Layer {
  public:
    static engine::RefPtr<SelectLvWin> create(int group);
};
