#pragma once
// Actions change a node over time, driven by the frame's elapsed time. A node
// runs an action with Node::runAction; the action starts on the node then and
// is first stepped in the next frame. An action never holds its node. Timed
// actions report the time they did not use, so a sequence passes the rest of a
// frame on to its next step: several short steps can all end inside one frame,
// each running once, in order.

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class Node;
class Animation;
class SpriteFrame;

class Action : public Ref {
  public:
    // Called once when the node starts running the action.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    // The node is being destroyed: forget it without touching it.
    virtual void detachTarget() { target_ = nullptr; }
    bool isDone() const { return done_; }
    // Advances by dt seconds; answers the part of dt left over once the
    // action is done (0 while it goes on).
    virtual float advance(float dt) = 0;
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    virtual float getDuration() const { return 0.f; }

  protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = -1;
};

// An action over a duration; update(t) gets the progress t in [0, 1].
class ActionInterval : public Action {
  public:
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    float getDuration() const override { return duration_; }
    float getElapsed() const { return float(elapsed_); }

  protected:
    explicit ActionInterval(float duration) : duration_(duration < 0.f ? 0.f : duration) {}
    virtual void update(float t) = 0;
    float duration_ = 0.f;
    double elapsed_ = 0.0;  // summed in double: see advance()
};

// Moves by a delta. The step is added to the node's position each frame, so
// other movement of the node during the action adds up with it.
class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;

  protected:
    MoveBy(float duration, const Point& delta) : ActionInterval(duration), delta_(delta) {}
    void update(float t) override;
    Point delta_;
    Point previous_;  // where the action last put the node
    Point start_;
};

// Moves from where the node is at the start to an end point.
class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float duration, const Point& end);
    void startWithTarget(Node* target) override;

  protected:
    MoveTo(float duration, const Point& end) : ActionInterval(duration), end_(end) {}
    void update(float t) override;
    Point end_;
    Point start_;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    void update(float t) override;
    float endX_, endY_;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the node has at the start.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

  protected:
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, fx, fy), fx_(fx), fy_(fy) {}
    float fx_, fy_;
};

// Fades the node's own opacity from its value at the start to a target.
class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;

  protected:
    FadeTo(float duration, std::uint8_t o) : ActionInterval(duration), end_(o) {}
    void update(float t) override;
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);

  protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);

  protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);

  protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    void update(float) override {}
};

// Runs a function once, at its turn; uses no time.
class CallFunc : public Action {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    float advance(float dt) override;

  protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Runs a function once, at its turn, with the node that runs the action, so
// the function captures no pointer that could outlive the node: the action
// goes with its node, and the function is never called without it.
class CallFuncN : public Action {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    float advance(float dt) override;

  protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

// Runs its steps one after another; a step's leftover time goes to the next.
class Sequence : public Action {
  public:
    static RefPtr<Sequence> create(std::vector<RefPtr<Action>> steps);
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<Action>> steps);
    void startWithTarget(Node* target) override;
    void stop() override;
    void detachTarget() override;
    float advance(float dt) override;
    float getDuration() const override;

  protected:
    explicit Sequence(std::vector<RefPtr<Action>> steps) : steps_(std::move(steps)) {}
    std::vector<RefPtr<Action>> steps_;
    std::size_t current_ = 0;
};

// Shows an animation's frames on a Sprite. The sprite's own frame comes back
// when the action ends or is stopped, unless the animation was told not to
// restore it (Animation::setRestoreOriginalFrame(false)).
class Animate : public ActionInterval {
  public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);  // null without frames
    void startWithTarget(Node* target) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

  protected:
    Animate(RefPtr<Animation> animation, float duration);
    void update(float t) override;
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
