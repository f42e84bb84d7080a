#include "engine/LabelTTF.h"

#include "engine/Renderer.h"

namespace engine {

LabelTTF::LabelTTF() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName,
                                  float fontSize, const Size& box, TextHAlign h, TextVAlign v) {
    RefPtr<LabelTTF> l(new LabelTTF());
    l->def_.text = text;
    l->def_.fontName = fontName;
    l->def_.fontSize = fontSize > 0.f ? fontSize : 1.f;
    l->def_.box = box;
    l->def_.hAlign = h;
    l->def_.vAlign = v;
    l->render();
    return l;
}

void LabelTTF::render() {
    texture_.reset();
    if (!def_.text.empty()) texture_ = Texture::createFromText(def_);  // logs a missing font
    if (texture_)
        setContentSize(texture_->contentSize());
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

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    const Size s = texture_->contentSize();
    renderer.drawTexture(*texture_, Rect(Point(), s), false, Rect(Point(), s), nodeToWorld,
                         getOpacity(), getColor());
}

}  // namespace engine
