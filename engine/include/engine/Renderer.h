#pragma once
// What a node needs to draw itself. The backend implements it over SDL's
// renderer; nodes never see SDL. Coordinates are design units, y up; the
// backend maps them to the window or offscreen surface.

#include "engine/Geometry.h"

#include <cstdint>

namespace engine {

class Texture;

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws the part `srcPixels` of `texture` (pixel rectangle, origin at the
    // picture's top left) onto the local rectangle `dest` (node space), mapped
    // to the screen by `nodeToWorld`. `rotated` means the atlas stored the part
    // turned 90° clockwise, as the .plist frames layout does; `srcPixels` is
    // then the stored rectangle, so its width is the upright height.
    virtual void drawTexture(Texture& texture, const Rect& srcPixels, bool rotated,
                             const Rect& dest, const AffineTransform& nodeToWorld,
                             std::uint8_t opacity, Color3B tint) = 0;
    // Fills a rectangle given in world (design) space.
    virtual void fillRect(const Rect& world, Color4B colour) = 0;
};

}  // namespace engine
