/*
 * Draws one whole sprite frame at its place inside the untrimmed size. The create functions that
 * take a picture all end in createWithSpriteFrame, which sets the frame and with it the content
 * size. A missing file or name arrives there as a null frame, so the caller still gets a sprite,
 * of zero size, that draws nothing.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    return createWithTexture(TextureCache::getInstance().addImage(file));  // logs when missing
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    return createWithSpriteFrame(SpriteFrame::create(std::move(texture)));
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(std::move(frame));
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    frame_ = std::move(frame);
    setContentSize(frame_ ? frame_->getOriginalSize() : Size());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!frame_ || !frame_->getTexture()) return;
    const Rect dest = frame_->trimmedRect();
    // The zero origin is the trimmed picture's own corner; for a rotated frame the result has
    // width and height swapped.
    const Rect src = frame_->texturePixelsFor(Rect(Point(), dest.size));
    renderer.drawTexture(*frame_->getTexture(), src, frame_->isRotated(), dest, nodeToWorld,
                         getOpacity(), getColor());
}

}  // namespace engine
