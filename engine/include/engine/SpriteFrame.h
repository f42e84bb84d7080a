#pragma once
// A picture inside a texture: the pixel rectangle it occupies (`rect`, with
// the upright width and height), whether the atlas stored it turned 90 degrees
// clockwise (then it occupies rect.h x rect.w pixels), and the trim: the
// original (untrimmed) size and the offset of the trimmed part's centre from
// the original's centre, y up.

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
  public:
    // The whole texture, or a part of it; null without a texture.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture);
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect, bool rotated,
                                      const Point& offset, const Size& originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // Where the trimmed picture sits inside the original size (node space, y up).
    Rect trimmedRect() const;
    // The texture pixels that hold the upright sub-rectangle `part` of the
    // trimmed picture (given in node space, y up, relative to trimmedRect's origin).
    Rect texturePixelsFor(const Rect& part) const;

    SpriteFrame() = default;

  private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

}  // namespace engine
