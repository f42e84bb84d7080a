#pragma once
// The shop's page: five pass-card packs.

#include "engine/Layer.h"
#include "engine/Scene.h"

class BasketLayer : public engine::Layer {
  public:
    static engine::RefPtr<BasketLayer> create();
};
