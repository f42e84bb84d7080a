#pragma once
// The flight of a sorted word: a first leg along the swipe, a second to the
// landing point of its side, then the judgement. Stateless: made for one
// flight and dropped.

#include "round/QDungDung.h"

#include "engine/Geometry.h"
#include "engine/Node.h"

class SeparaterSprite {
  public:
    // direction -1 sends the item left, +1 right; offset is the rise of the
    // first leg. Marks the item flicked.
    void spriteMove(QDungDung* item, float direction, QDungDungList& items, int offset);
    // The horizontal part of the first leg, and the rise kept on screen: a
    // swipe pointing below the bottom edge climbs to y 350 instead, one
    // pointing above the top edge stops at it.
    void computeOffset(engine::Node* node, engine::Point& move, int& offset);
    // End of flight: judge the item, then hide it (the round retires it).
    void spriteDel(QDungDung* item, QDungDungList& items);
};
