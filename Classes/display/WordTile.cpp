#include "display/WordTile.h"

#include "engine/Sprite.h"

#include <algorithm>

namespace {
constexpr float kCap = 28.f;    // width of each end piece
constexpr float kSlice = 4.f;   // width of the middle piece before it is stretched
constexpr float kLift = -3.f;   // the tile's centre against the label's: lowercase words sit low
constexpr float kBodyUp = 2.f;  // the tile's body stands this far above its picture's centre
}  // namespace

float WordTile::widthFor(const engine::LabelTTF& label) {
    // The same text on one line, as wide as its ink (outline included).
    engine::RefPtr<engine::LabelTTF> line =
        engine::LabelTTF::create(label.getString(), label.getFontName(), label.getFontSize());
    float ink = 0.f;
    if (line) {
        line->setOutline(label.getOutline(), label.getOutlineColor());
        ink = line->getContentSize().width;
    }
    return std::clamp(ink + 2.f * kPadding, kMinWidth, kMaxWidth);
}

void WordTile::addTo(engine::LabelTTF& label) {
    engine::RefPtr<engine::Sprite> left = engine::Sprite::create("wordtile_l.png");
    engine::RefPtr<engine::Sprite> middle = engine::Sprite::create("wordtile_m.png");
    engine::RefPtr<engine::Sprite> right = engine::Sprite::create("wordtile_r.png");
    if (!left || !middle || !right) return;
    const float width = widthFor(label);
    const engine::Size box = label.getContentSize();
    const float cx = box.width / 2, cy = box.height / 2 + kLift - kBodyUp;
    left->setPosition(cx - width / 2 + kCap / 2, cy);
    right->setPosition(cx + width / 2 - kCap / 2, cy);
    // One unit under each end, so no seam shows between the pieces.
    middle->setScaleX((width - 2 * kCap + 2.f) / kSlice);
    middle->setPosition(cx, cy);
    label.addChild(middle, -2);
    label.addChild(left, -1);
    label.addChild(right, -1);
}
