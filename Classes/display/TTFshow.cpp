/*
 * Builds fixed-size text labels through one shared helper that sets font, alignment and colour.
 * One overload also places the label in a parent and keeps nothing for the caller; the other hands
 * the label back for the caller to place and add.
 */
#include "display/TTFshow.h"

namespace {
engine::RefPtr<engine::LabelTTF> makeLabel(const std::string& text, const engine::Size& box,
                                           const engine::Color3B& colour, float outline = 0.f) {
    // Made in its colour and with its outline: the text is rendered once.
    return engine::LabelTTF::create(text, "Arial", 35, box, engine::TextHAlign::Center,
                                    engine::TextVAlign::Center, colour, outline);
}
}  // namespace

void TTFshow::createTTFShow(engine::Node* parent, const std::string& text, float outline) {
    if (parent == nullptr) return;
    engine::RefPtr<engine::LabelTTF> label =
        makeLabel(text, engine::Size(400, 150), engine::Color3B{253, 253, 253}, outline);
    if (!label) return;
    const engine::Size& size = parent->getContentSize();
    // Half the parent's content size is a point in the parent's own space: a 600 x 200 parent
    // gives (300, 100).
    label->setPosition(size.width / 2, size.height / 2);
    parent->addChild(label, 1);
}

engine::RefPtr<engine::LabelTTF> TTFshow::createTTFShow(const std::string& text) {
    return makeLabel(text, engine::Size(200, 150), engine::Color3B{253, 253, 16});
}
