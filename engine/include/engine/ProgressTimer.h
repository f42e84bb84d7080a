#pragma once
// Shows part of a sprite as a bar. The percentage (0 to 100) sets how much is
// shown; the midpoint is where the bar grows from and the change rate how much
// each axis grows with it (1 grows with the percentage, 0 stays whole): a
// midpoint of (0, 0.5) with rate (1, 0) fills from left to right. Centred on
// its position, with the sprite's content size.

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

enum class ProgressTimerType { Bar };

class ProgressTimer : public Node {
  public:
    static RefPtr<ProgressTimer> create(RefPtr<Sprite> sprite);  // null without a sprite

    void setType(ProgressTimerType type) { type_ = type; }
    ProgressTimerType getType() const { return type_; }
    void setMidpoint(const Point& m);
    const Point& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Point& r);
    const Point& getBarChangeRate() const { return rate_; }
    void setPercentage(float percent);  // clamped to 0..100
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    // The shown part of the content, in node space.
    Rect shownRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ProgressTimer();

  private:
    RefPtr<Sprite> sprite_;
    ProgressTimerType type_ = ProgressTimerType::Bar;
    Point midpoint_{0.5f, 0.5f};
    Point rate_{1.f, 1.f};
    float percentage_ = 0.f;
};

}  // namespace engine
