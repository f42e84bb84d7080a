#pragma once
// Text drawn from a character map picture: a grid of cells of itemWidth x
// itemHeight pixels, read left to right and top to bottom, the first cell
// holding `startChar`. The label is centred on its position and its content
// size is (characters x itemWidth, itemHeight). Characters without a cell are
// left blank. A missing picture gives a label that draws nothing.

#include "engine/Node.h"
#include "engine/Texture.h"

#include <string>

namespace engine {

class LabelAtlas : public Node {
  public:
    // Null only when a cell size is not positive.
    static RefPtr<LabelAtlas> create(const std::string& text, const std::string& charMapFile,
                                     int itemWidth, int itemHeight, char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture* getTexture() const { return texture_.get(); }
    // The texture cell of a character, or false when it has none.
    bool cellFor(char c, Rect& pixels) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    LabelAtlas();

  private:
    std::string text_;
    RefPtr<Texture> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    unsigned char startChar_ = 0;
};

}  // namespace engine
