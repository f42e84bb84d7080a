#pragma once
// The dim a window lays over the whole visible screen (the outline colour at
// 60 %), as the full-screen window pictures draw it, for a window whose
// picture is only its panel.

#include "engine/Sprite.h"

class ScreenDim {
  public:
    // A sprite covering the visible screen, centred on it; null without a renderer's texture.
    static engine::RefPtr<engine::Sprite> create();
};
