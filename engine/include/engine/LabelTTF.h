#pragma once
// A line or box of text in a TrueType font, centred on its position. The text
// is UTF-8; with a box it wraps to the box width and is placed in the box by
// the horizontal and vertical alignment, otherwise it is one line as wide as
// the text. The node's colour is drawn into the text's pixels (the text is
// rendered again when the colour changes), so drawing it needs no colour
// modulation; opacity stays a modulation of the texture's alpha. A font that cannot
// be found gives a label of size 0 (and one log line), never a crash. An
// outline rings the glyphs in a dark colour at the same pixel scale as the
// text; the label's content size grows by twice its width.

#include "engine/Node.h"
#include "engine/Texture.h"

#include <string>

namespace engine {

class LabelTTF : public Node {
  public:
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& box = Size(),
                                   TextHAlign h = TextHAlign::Center,
                                   TextVAlign v = TextVAlign::Top,
                                   const Color3B& colour = Color3B(), float outline = 0.f);

    void setString(const std::string& text);
    const std::string& getString() const { return def_.text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return def_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return def_.fontSize; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return def_.box; }
    void setHorizontalAlignment(TextHAlign h);
    TextHAlign getHorizontalAlignment() const { return def_.hAlign; }
    void setVerticalAlignment(TextVAlign v);
    TextVAlign getVerticalAlignment() const { return def_.vAlign; }
    Texture* getTexture() const { return texture_.get(); }
    // `width` design units of `colour` around every glyph; 0 takes it away.
    void setOutline(float width, const Color3B& colour = Color3B{26, 26, 46});
    float getOutline() const { return def_.outline; }
    const Color3B& getOutlineColor() const { return def_.outlineColour; }

    // Renders the text again when the colour changes.
    void setColor(const Color3B& colour) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    LabelTTF();

  private:
    void render();
    TextDefinition def_;
    RefPtr<Texture> texture_;
};

}  // namespace engine
