/*
 * Records where a picture lies in a texture and maps between the two. trimmedRect places the
 * stored part inside the original size, with y up; texturePixelsFor turns a piece of that part
 * into a texture rectangle, with y down.
 */
#include "engine/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture) {
    if (!texture) return nullptr;
    const Size s = texture->contentSize();
    return create(std::move(texture), Rect(Point(), s), false, Point(), s);
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated,
                                        const Point& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    return f;
}

Rect SpriteFrame::trimmedRect() const {
    // Centered, then shifted: 60 of an original 100 wide with offset 5 starts at 20 + 5 = 25.
    return Rect((originalSize_.width - rect_.size.width) / 2 + offset_.x,
                (originalSize_.height - rect_.size.height) / 2 + offset_.y, rect_.size.width,
                rect_.size.height);
}

Rect SpriteFrame::texturePixelsFor(const Rect& part) const {
    const float w = rect_.size.width, h = rect_.size.height;
    // Upright picture coordinates, measured from its top left.
    const float u0 = part.getMinX(), u1 = part.getMaxX();
    // Flips y: with h 40, a part from y 0 to 10 becomes rows 30 to 40.
    const float v0 = h - part.getMaxY(), v1 = h - part.getMinY();
    if (!rotated_) return Rect(rect_.origin.x + u0, rect_.origin.y + v0, u1 - u0, v1 - v0);
    // Turned 90 degrees clockwise: the upright (u, v) is stored at (h - v, u).
    (void)w;
    // rect_.size stays upright even when rotated: a whole 60 by 40 picture yields a 40 by 60
    // rectangle here.
    return Rect(rect_.origin.x + h - v1, rect_.origin.y + u0, v1 - v0, u1 - u0);
}

}  // namespace engine
