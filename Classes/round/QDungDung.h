#pragma once
// One falling word. The sprite shows the frame "bWhite_1.png" fully
// transparent; what the player sees is the word label the round attaches as a
// child. The frame's size is the item's touch and collision box. The round
// layer holds every item as a child and in its list of falling items.

#include "tables/ModleFindWordInfo.h"

#include "engine/Geometry.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <vector>

class QDungDung : public engine::Sprite {
  public:
    // A new item at (window width / 2, window height - 60) + offset, opacity 0,
    // or null when the frame "bWhite_1.png" is not loaded. The int has no effect.
    static engine::RefPtr<QDungDung> qDungDungInitPoint(int kind, const engine::Point& offset);
    // itemNumber 0 and the frame "bWhite_1.png"; false when the frame is missing.
    bool DungSpriteInit(int kind);
    ~QDungDung() override;

    std::int32_t itemNumber = 0;
    bool flicked = false;  // flying to a side (flicked or auto-sorted)
    bool landed = false;   // reached the figure: hidden, retired on the next frame
    ModleFindWordInfo wordInfo;
};

// The items of a round, in spawn order.
using QDungDungList = std::vector<engine::RefPtr<QDungDung>>;

// The item under the finger since the last touch-down, or null. Cleared by a
// flick and whenever its item leaves the round; an item going away clears it
// too, so it never points at a freed word.
inline QDungDung* pooSrpite = nullptr;
