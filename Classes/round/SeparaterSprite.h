#pragma once
// The flight of a sorted word: a first leg along the swipe, a second to the
// landing point of its side, then the word's end is handed to the callback
// given by whoever sent it (the round judges it there). Made for one flight
// and dropped; the flight keeps its own copy of the callback.

#include "round/QDungDung.h"

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <functional>

class SeparaterSprite {
  public:
    // Called once when a word's flight ends, before the word is hidden.
    using Landed = std::function<void(QDungDung* item)>;

    explicit SeparaterSprite(Landed landed) : landed_(std::move(landed)) {}

    // direction -1 sends the item left, +1 right; offset is the rise of the
    // first leg. Marks the item flicked.
    void spriteMove(QDungDung* item, float direction, QDungDungList& items, int offset);
    // The horizontal part of the first leg, and the rise kept on screen: a
    // swipe pointing below the bottom edge climbs to y 350 instead, one
    // pointing above the top edge stops at it.
    void computeOffset(engine::Node* node, engine::Point& move, int& offset);
    // End of flight: hands the item to the callback, then hides it (the
    // round retires it).
    void spriteDel(QDungDung* item, QDungDungList& items);

  private:
    Landed landed_;
};
