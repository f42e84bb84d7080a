#pragma once
// The help window: one help picture and a close button.

#include "engine/Layer.h"
#include "engine/Scene.h"

class HelpWin : public engine::Layer {
  public:
    static engine::RefPtr<HelpWin> create();
};
