/*
 * Draws a string from a texture cut into a grid of equal cells, one cell per byte of text.
 * create() sets the texture, the cell size and the first character, and setString() works out the
 * content size from them. draw() then asks cellFor() for the source rectangle of each byte.
 */
#include "engine/LabelAtlas.h"

#include "engine/Renderer.h"

namespace engine {

LabelAtlas::LabelAtlas() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

RefPtr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                                      int itemWidth, int itemHeight, char startChar) {
    // cellFor() divides by both sizes, so a zero must not get into a label.
    if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
    RefPtr<LabelAtlas> l(new LabelAtlas());
    l->texture_ = TextureCache::getInstance().addImage(charMapFile);  // logs when missing
    l->itemWidth_ = itemWidth;
    l->itemHeight_ = itemHeight;
    l->startChar_ = static_cast<unsigned char>(startChar);
    l->setString(text);
    return l;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    if (!texture_) {
        setContentSize(Size());
        return;
    }
    // Counts bytes, including those that have no cell in the texture.
    setContentSize(Size(float(itemWidth_) * float(text_.size()), float(itemHeight_)));
}

bool LabelAtlas::cellFor(char c, Rect& pixels) const {
    if (!texture_) return false;
    const int columns = texture_->pixelsWide() / itemWidth_;
    const int rows = texture_->pixelsHigh() / itemHeight_;
    // Unsigned on both sides, so bytes above 127 do not turn negative. With 16 columns and
    // startChar_ 32, 'A' (65) has index 33: column 1, row 2.
    const int index = int(static_cast<unsigned char>(c)) - int(startChar_);
    if (columns <= 0 || rows <= 0 || index < 0 || index >= columns * rows) return false;
    const int column = index % columns, row = index / columns;  // whole cells
    pixels = Rect(float(column * itemWidth_), float(row * itemHeight_), float(itemWidth_),
                  float(itemHeight_));
    return true;
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        Rect cell;
        // A byte without a cell draws nothing, but i still moves on, so it leaves a gap one cell
        // wide.
        if (!cellFor(text_[i], cell)) continue;
        const Rect dest(float(i) * float(itemWidth_), 0.f, float(itemWidth_), float(itemHeight_));
        renderer.drawTexture(*texture_, cell, false, dest, nodeToWorld, getOpacity(), getColor());
    }
}

}  // namespace engine
