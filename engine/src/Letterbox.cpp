/*
 * Centres the largest box of the design's shape in the output and maps output pixels back to
 * design units.
 */
#include "engine/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(int outputWide, int outputHigh, Size design) {
    Letterbox box;
    if (outputWide <= 0 || outputHigh <= 0 || design.width <= 0 || design.height <= 0) return box;
    // The smaller ratio lets both sides fit. A 960x640 design on 1920x1080 gets min(2, 1.6875), so
    // a 1620x1080 box at x = 150.
    const double scale =
        std::min(double(outputWide) / design.width, double(outputHigh) / design.height);
    // Rounded, then kept inside: an output of the canvas's shape has no bar.
    box.width = std::clamp(int(std::lround(design.width * scale)), 1, outputWide);
    box.height = std::clamp(int(std::lround(design.height * scale)), 1, outputHigh);
    box.x = (outputWide - box.width) / 2;
    box.y = (outputHigh - box.height) / 2;
    return box;
}

bool Letterbox::contains(float px, float py) const {
    // The right and bottom edges are already outside.
    return px >= float(x) && px < float(x + width) && py >= float(y) && py < float(y + height);
}

// Output y grows downwards and design y upwards, so the box's top edge maps to design.height.
// Pixels in the bars give points outside the design, not clamped ones.
Point Letterbox::toDesign(float px, float py, Size design) const {
    if (width <= 0 || height <= 0) return Point();
    return Point((px - float(x)) * design.width / float(width),
                 design.height - (py - float(y)) * design.height / float(height));
}

}  // namespace engine
