#pragma once
// The shop overlay: a frame, a close button and the page of pass-card packs.

#include "engine/Layer.h"
#include "engine/Scene.h"

class MallScene : public engine::Layer {
  public:
    static engine::RefPtr<MallScene> create();
};
