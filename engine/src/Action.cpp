/*
 * Carries out timed and instant changes to a Node. Each advance takes the frame's time and gives
 * back the part it did not use. An ActionInterval turns elapsed time into a fraction of its
 * duration and hands that to update, which sets position, scale, opacity or frame from values read
 * in startWithTarget, so starting must come before advancing. A Sequence feeds the time left by
 * one step into the next, so steps follow each other without losing time at frame borders.
 */
#include "engine/Action.h"

#include "TimeStep.h"

#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() {
    target_ = nullptr;
}

// ---- ActionInterval ----

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

// With a duration of 0.5 and 0.4 elapsed, a dt of 0.25 ends the action: update gets exactly 1,
// never 1.3, and 0.15 is returned for whatever follows. A finished or stopped action returns the
// whole dt untouched.
float ActionInterval::advance(float dt) {
    if (done_ || !target_) return dt;
    elapsed_ += double(dt);
    if (detail::timeReached(elapsed_, duration_)) {
        const double left = std::max(0.0, elapsed_ - double(duration_));
        elapsed_ = duration_;
        done_ = true;
        update(1.f);
        return float(left);
    }
    // A zero duration would divide by zero here, so it counts as complete.
    update(duration_ > 0.f ? float(elapsed_ / double(duration_)) : 1.f);
    return 0.f;
}

// ---- moves ----

RefPtr<MoveBy> MoveBy::create(float duration, const Point& delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// Example: from x 0 with a delta of 100, t 0.5 sets 50. If something else then moves the node to
// 60, start_ becomes 10 and t 0.6 sets 70.
void MoveBy::update(float t) {
    if (!target_) return;
    // Movement from elsewhere since the last step shifts the path, so both add up.
    start_ = start_ + (target_->getPosition() - previous_);
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

RefPtr<MoveTo> MoveTo::create(float duration, const Point& end) {
    return RefPtr<MoveTo>(new MoveTo(duration, end));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Unlike MoveBy this overwrites movement from elsewhere. The last step takes end_ itself, so
    // rounding cannot leave the node slightly off.
    target_->setPosition(t >= 1.f ? end_ : start_ + (end_ - start_) * t);
}

// ---- scales ----

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scale, scale));
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, factor, factor));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, fx, fy));
}

// The end is worked out from the scale found at each start, so running it again multiplies again:
// factor 1.5 takes 2 to 3, then 3 to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * fx_;
    endY_ = startY_ * fy_;
}

// ---- fades ----

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float v = float(start_) + (float(end_) - float(start_)) * std::min(1.f, t);
    // Rounded, not cut off: 255 to 0 at t 0.5 gives 127.5, set as 128. The clamp keeps the value
    // within what eight bits hold.
    target_->setOpacity(std::uint8_t(std::lround(std::clamp(v, 0.f, 255.f))));
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

// ---- CallFunc ----

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}

float CallFunc::advance(float dt) {
    if (done_ || !target_) return dt;
    // Set before the call, so an advance made from inside the function cannot run it a second
    // time.
    done_ = true;
    RefPtr<CallFunc> self(this);  // the function may stop this action
    if (fn_) fn_();
    return dt;
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return RefPtr<CallFuncN>(new CallFuncN(std::move(fn)));
}

float CallFuncN::advance(float dt) {
    if (done_ || !target_) return dt;
    done_ = true;
    RefPtr<CallFuncN> self(this);  // the function may stop this action
    RefPtr<Node> node(target_);    // or take its node out of the tree
    if (fn_) fn_(node.get());
    return dt;
}

// ---- Sequence ----

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<Action>> steps) {
    // The other methods call through steps without checking them, and a creator such as
    // Animate::create can return null.
    steps.erase(std::remove(steps.begin(), steps.end(), nullptr), steps.end());
    return RefPtr<Sequence>(new Sequence(std::move(steps)));
}

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<Action>> steps) {
    return create(std::vector<RefPtr<Action>>(steps));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (steps_.empty()) {
        done_ = true;
        return;
    }
    // Later steps start only when their turn comes, so they read the target as the earlier ones
    // left it.
    steps_[0]->startWithTarget(target);
}

void Sequence::stop() {
    // Only the current step needs this: earlier ones were stopped as they finished, later ones
    // have not started.
    if (target_ && current_ < steps_.size()) steps_[current_]->stop();
    Action::stop();
}

void Sequence::detachTarget() {
    if (target_ && current_ < steps_.size()) steps_[current_]->detachTarget();
    Action::detachTarget();
}

// Example: a 0.1 delay, a CallFunc and a 0.3 move given a dt of 0.25. The delay leaves 0.15, the
// call passes it on whole, and the move is halfway in the same frame.
float Sequence::advance(float dt) {
    if (done_ || !target_) return dt;
    RefPtr<Sequence> self(this);  // a step's callback may stop or drop this sequence
    Node* target = target_;
    while (current_ < steps_.size()) {
        RefPtr<Action> step = steps_[current_];
        const float left = step->advance(dt);
        if (!target_) return 0.f;  // stopped by the step
        if (!step->isDone()) return 0.f;
        // Stopping before the next start lets an Animate put its original frame back before the
        // next step reads or changes the sprite.
        step->stop();
        ++current_;
        dt = left;
        if (current_ < steps_.size()) steps_[current_]->startWithTarget(target);
    }
    done_ = true;
    return dt;
}

float Sequence::getDuration() const {
    float d = 0.f;
    for (const auto& s : steps_) d += s->getDuration();
    return d;
}

// ---- Animate ----

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    if (!animation || animation->getFrames().empty()) return nullptr;
    // Read before the call below, where the move could empty the pointer first.
    const float d = animation->getDuration();
    return RefPtr<Animate>(new Animate(std::move(animation), d));
}

Animate::Animate(RefPtr<Animation> animation, float duration)
    : ActionInterval(duration), animation_(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update sets a frame.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? RefPtr<SpriteFrame>(sprite->getSpriteFrame()) : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->getFrames();
    const int n = int(frames.size());
    const int total = n * animation_->getLoops();
    // With 4 frames and 2 loops, t 0.6 gives 4.8, so k is 4 and frame 0 of the second loop shows.
    // At t 1, k would be 8 and wrap to frame 0; the limit of 7 holds the last frame.
    int k = int(std::floor(t * float(total)));
    if (k >= total) k = total - 1;
    if (k < 0) k = 0;
    const int index = k % n;
    if (index != shown_) {
        sprite->setSpriteFrame(frames[std::size_t(index)]);
        shown_ = index;
    }
}

// The frame goes back before the base stop, which clears the target_ needed to reach the sprite.
// This also happens when stopped midway.
void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        if (animation_->getRestoreOriginalFrame() && original_) sprite->setSpriteFrame(original_);
    }
    original_.reset();
    ActionInterval::stop();
}

}  // namespace engine
