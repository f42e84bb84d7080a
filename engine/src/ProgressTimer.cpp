/*
 * Draws the part of a sprite's picture that matches a percentage, as a bar growing around a
 * midpoint. The setters clamp their input to the ranges shownRect relies on; shownRect turns
 * percentage, midpoint and rate into a rectangle in node coordinates, and draw cuts that against
 * the frame's trimmed picture. The sprite here only lends its frame, color and opacity.
 */
#include "engine/ProgressTimer.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

RefPtr<ProgressTimer> ProgressTimer::create(RefPtr<Sprite> sprite) {
    if (!sprite) return nullptr;
    RefPtr<ProgressTimer> p(new ProgressTimer());
    // The size is taken once, here; a later frame change on the sprite does not resize the timer.
    p->setContentSize(sprite->getContentSize());
    p->sprite_ = std::move(sprite);
    return p;
}

void ProgressTimer::setMidpoint(const Point& m) {
    midpoint_ = Point(std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Point& r) {
    rate_ = Point(std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f));
}

void ProgressTimer::setPercentage(float percent) {
    if (!(percent >= 0.f)) percent = 0.f;  // NaN too
    percentage_ = std::min(percent, 100.f);
}

Rect ProgressTimer::shownRect() const {
    // Each axis shows a span of (1 - rate) + rate * alpha around the midpoint,
    // pushed back inside [0, 1] when it sticks out.
    const float alpha = percentage_ / 100.f;
    float lo[2], hi[2];
    const float mid[2] = {midpoint_.x, midpoint_.y};
    const float rate[2] = {rate_.x, rate_.y};
    for (int k = 0; k < 2; ++k) {
        // With rate 1, 50 percent and midpoint 0, half is 0.25, and the span -0.25 to 0.25 is
        // shifted to 0 to 0.5: a bar filling from the low edge. Rate 0 shows the whole axis at any
        // percentage.
        const float half = ((1.f - rate[k]) + alpha * rate[k]) / 2.f;
        lo[k] = mid[k] - half;
        hi[k] = mid[k] + half;
        if (lo[k] < 0.f) {
            hi[k] -= lo[k];
            lo[k] = 0.f;
        }
        if (hi[k] > 1.f) {
            lo[k] -= hi[k] - 1.f;
            hi[k] = 1.f;
        }
        // Rounding in the shifts above could leave a full span a hair below zero.
        lo[k] = std::max(lo[k], 0.f);
    }
    const Size s = getContentSize();
    return Rect(lo[0] * s.width, lo[1] * s.height, (hi[0] - lo[0]) * s.width,
                (hi[1] - lo[1]) * s.height);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    SpriteFrame* frame = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    if (!frame || !frame->getTexture()) return;
    const Rect shown = shownRect();
    const Rect trimmed = frame->trimmedRect();
    // The shown part of the trimmed picture.
    const float x0 = std::max(shown.getMinX(), trimmed.getMinX());
    const float y0 = std::max(shown.getMinY(), trimmed.getMinY());
    const float x1 = std::min(shown.getMaxX(), trimmed.getMaxX());
    const float y1 = std::min(shown.getMaxY(), trimmed.getMaxY());
    if (x1 <= x0 || y1 <= y0) return;
    const Rect dest(x0, y0, x1 - x0, y1 - y0);
    // Measured from the trimmed picture's corner, as texturePixelsFor expects, not from the
    // node's.
    const Rect part(x0 - trimmed.getMinX(), y0 - trimmed.getMinY(), dest.size.width,
                    dest.size.height);
    // The two opacities multiply as fractions of 255: 128 and 128 give 64.
    const auto opacity = std::uint8_t(unsigned(getOpacity()) * sprite_->getOpacity() / 255u);
    renderer.drawTexture(*frame->getTexture(), frame->texturePixelsFor(part), frame->isRotated(),
                         dest, nodeToWorld, opacity, sprite_->getColor());
}

}  // namespace engine
