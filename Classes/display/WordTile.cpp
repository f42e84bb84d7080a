#include "display/WordTile.h"

#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>

namespace {
constexpr float kCap = 28.f;    // width of each end piece
constexpr float kSlice = 4.f;   // width of the middle piece before it is stretched
constexpr float kLift = -3.f;   // the tile's centre against the label's: lowercase words sit low
constexpr float kBodyUp = 2.f;  // the tile's body stands this far above its picture's centre
}  // namespace

float WordTile::widthFor(const engine::LabelTTF& label) {
    // The same text on one line, as wide as its ink (outline included),
    // measured without drawing it.
    engine::TextDefinition line;
    line.text = label.getString();
    line.fontName = label.getFontName();
    line.fontSize = label.getFontSize();
    line.outline = label.getOutline();
    const float ink = engine::Texture::measureText(line).width;
    return std::clamp(ink + 2.f * kPadding, kMinWidth, kMaxWidth);
}

namespace {
// The tile's pieces among the label's children: the sprites drawn under its text.
template <typename F>
void forPieces(const engine::LabelTTF& label, F f) {
    for (const engine::RefPtr<engine::Node>& child : label.getChildren())
        if (child->getLocalZOrder() < 0)
            if (auto* piece = dynamic_cast<engine::Sprite*>(child.get())) f(*piece);
}
}  // namespace

engine::Rect WordTile::boundsIn(const engine::LabelTTF& label) {
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    forPieces(label, [&](engine::Sprite& piece) {
        const engine::Rect box = piece.getBoundingBox();
        if (!any || box.getMinX() < left) left = box.getMinX();
        if (!any || box.getMaxX() > right) right = box.getMaxX();
        if (!any || box.getMinY() < bottom) bottom = box.getMinY();
        if (!any || box.getMaxY() > top) top = box.getMaxY();
        any = true;
    });
    if (!any) return engine::Rect();
    // From the label's own space to its parent's.
    const engine::Point origin =
        label.getPosition() -
        engine::Point(label.getContentSize().width * label.getAnchorPoint().x,
                      label.getContentSize().height * label.getAnchorPoint().y);
    return engine::Rect(origin.x + left, origin.y + bottom, right - left, top - bottom);
}

void WordTile::setShade(engine::LabelTTF& label, std::uint8_t opacity) {
    forPieces(label, [opacity](engine::Sprite& piece) { piece.setOpacity(opacity); });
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
