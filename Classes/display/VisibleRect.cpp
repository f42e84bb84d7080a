/*
 * Answers named points of the visible screen as fractions of one cached rectangle. Each named
 * point goes through at and getVisibleRect to lazyInit, so no set-up call is needed, but the
 * Director must know its visible area by the first use.
 */
#include "display/VisibleRect.h"

#include "engine/Director.h"

void VisibleRect::lazyInit() {
    // A size of 0 x 0 means not read yet.
    if (s_visibleRect.size.width == 0.f && s_visibleRect.size.height == 0.f) {
        engine::Director& director = engine::Director::getInstance();
        s_visibleRect.origin = director.getVisibleOrigin();
        s_visibleRect.size = director.getVisibleSize();
    }
}

engine::Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return s_visibleRect;
}

namespace {
// (x + fx * w, y + fy * h) of the visible rectangle.
engine::Point at(float fx, float fy) {
    const engine::Rect r = VisibleRect::getVisibleRect();
    // With origin (0, 80) and size 640 x 960, right() gives (640, 560).
    return engine::Point(r.origin.x + fx * r.size.width, r.origin.y + fy * r.size.height);
}
}  // namespace

engine::Point VisibleRect::right() {
    return at(1.f, 0.5f);
}
engine::Point VisibleRect::bottom() {
    return at(0.5f, 0.f);
}
engine::Point VisibleRect::center() {
    return at(0.5f, 0.5f);
}
engine::Point VisibleRect::leftTop() {
    return at(0.f, 1.f);
}
engine::Point VisibleRect::rightTop() {
    return at(1.f, 1.f);
}
engine::Point VisibleRect::leftBottom() {
    return at(0.f, 0.f);
}
engine::Point VisibleRect::rightBottom() {
    return at(1.f, 0.f);
}
