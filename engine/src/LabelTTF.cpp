#include "engine/LabelTTF.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

LabelTTF::LabelTTF() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName,
                                  float fontSize, const Size& box, TextHAlign h, TextVAlign v,
                                  const Color3B& colour, float outline) {
    RefPtr<LabelTTF> l(new LabelTTF());
    l->Node::setColor(colour);  // drawn in its colour from the start
    l->def_.text = text;
    l->def_.fontName = fontName;
    l->def_.fontSize = fontSize > 0.f ? fontSize : 1.f;
    l->def_.box = box;
    l->def_.hAlign = h;
    l->def_.vAlign = v;
    // Outlined from the start (in setOutline's default colour): one render.
    l->def_.outline = std::isfinite(outline) && outline > 0.f ? outline : 0.f;
    l->render();
    return l;
}

namespace {

// Output pixels per design unit, the larger of the two directions, so text is
// never drawn with fewer pixels than the screen shows it with.
float outputScale() {
    const Director& director = Director::getInstance();
    const Size frame = director.getFrameSize(), design = director.getWinSize();
    if (design.width <= 0 || design.height <= 0) return 1.f;
    const float scale = std::max(frame.width / design.width, frame.height / design.height);
    return std::isfinite(scale) ? std::clamp(scale, 0.125f, 8.f) : 1.f;
}

}  // namespace

void LabelTTF::render() {
    texture_.reset();
    def_.scale = outputScale();
    def_.colour = getColor();
    if (!def_.text.empty()) texture_ = Texture::createFromText(def_);  // logs a missing font
    if (texture_)
        setContentSize(texture_->designSize());
    else if (def_.text.empty())
        setContentSize(def_.box);  // an empty boxed label keeps its box
    else
        setContentSize(Size());
}

void LabelTTF::setString(const std::string& text) {
    if (text == def_.text) return;  // labels set every frame stay cheap
    def_.text = text;
    render();
}

void LabelTTF::setFontName(const std::string& name) {
    if (name == def_.fontName) return;
    def_.fontName = name;
    render();
}

void LabelTTF::setFontSize(float size) {
    if (size <= 0.f || size == def_.fontSize) return;
    def_.fontSize = size;
    render();
}

void LabelTTF::setDimensions(const Size& box) {
    if (box == def_.box) return;
    def_.box = box;
    render();
}

void LabelTTF::setHorizontalAlignment(TextHAlign h) {
    if (h == def_.hAlign) return;
    def_.hAlign = h;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlign v) {
    if (v == def_.vAlign) return;
    def_.vAlign = v;
    render();
}

void LabelTTF::setOutline(float width, const Color3B& colour) {
    if (!std::isfinite(width) || width < 0.f) width = 0.f;
    if (width == def_.outline && colour == def_.outlineColour) return;
    def_.outline = width;
    def_.outlineColour = colour;
    render();
}

void LabelTTF::setColor(const Color3B& colour) {
    if (colour == getColor()) return;
    Node::setColor(colour);
    render();
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The output changed size (a resized or moved window): draw the text
    // again for its new pixel scale.
    if (texture_ && std::fabs(outputScale() - def_.scale) > 1e-3f) render();
    if (!texture_) return;
    renderer.drawTexture(*texture_, Rect(Point(), texture_->contentSize()), false,
                         Rect(Point(), texture_->designSize()), nodeToWorld, getOpacity(),
                         Color3B());
}

}  // namespace engine
