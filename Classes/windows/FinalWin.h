#pragma once
// The final window: a completed season, one close button.

#include "engine/Layer.h"
#include "engine/Scene.h"

class FinalWin : public engine::Layer {
  public:
    static engine::RefPtr<FinalWin> create();
};
