#pragma once
// A picture on screen, centred on its position (anchor 0.5, 0.5); its content
// size is the frame's original size. A picture or frame that cannot be found
// still gives a sprite, empty and of size 0, so a missing file never crashes
// the game; the log says what was missing.

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

#include <string>

namespace engine {

class Sprite : public Node {
  public:
    static RefPtr<Sprite> create();  // empty
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);
    static RefPtr<Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    // Shows another frame; the content size follows it (null empties the sprite).
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    void setDisplayFrame(RefPtr<SpriteFrame> frame) { setSpriteFrame(std::move(frame)); }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite();

  private:
    RefPtr<SpriteFrame> frame_;
};

}  // namespace engine
