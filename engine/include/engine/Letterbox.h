#pragma once
// Where the design canvas lies in an output of another shape: the largest
// size that fits at the canvas's own aspect, centred, with even bars on the
// two sides that are too long. The desktop window draws through it, so a
// wide or square window never stretches the game. Pixels are the output's,
// origin top left, y down.

#include "engine/Geometry.h"

namespace engine {

struct Letterbox {
    int x = 0;  // the canvas's top-left corner in the output
    int y = 0;
    int width = 0;  // the canvas's size in output pixels
    int height = 0;

    static Letterbox fit(int outputWide, int outputHigh, Size design);

    // The output pixel lies on the canvas, not on a bar.
    bool contains(float px, float py) const;
    // An output pixel in design units (y up); points on a bar map beyond the
    // canvas's edges.
    Point toDesign(float px, float py, Size design) const;
};

}  // namespace engine
