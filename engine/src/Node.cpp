/*
 * Keeps the scene tree and each node's transform, running state, actions and timers. A parent
 * holds its children by RefPtr, while parent_ is a plain pointer back that is cleared on removal
 * or when the parent dies. children_ is ordered by z and then by arrival, and both visit() and
 * findTopmostWindow() rely on that order. Entering and leaving spread down the tree through
 * enterRunning() and exitRunning(), which also check that overrides reached their base class.
 * Actions and timers are stepped over copies of their lists, since what they call may change them.
 */
#include "engine/Node.h"

#include "TimeStep.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Misuse.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shared by all nodes; only the order of the numbers matters, so gaps do no harm.
std::uint64_t g_nextArrival = 1;
}  // namespace

Node::~Node() {
    // The scheduler was handed this node and must drop it before the memory goes.
    if (scheduled_ && Director::isAlive()) Director::getInstance().getScheduler().remove(this);
    for (auto& a : actions_) a->detachTarget();
    // A child held elsewhere outlives its parent and would keep a dangling parent_.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Node::setVisible(bool v) {
    // A running layer hidden is a window closed (no layer is shown again; a
    // window is made anew each time it opens): what only it holds can go.
    if (visible_ && !v && running_ && Director::isAlive() && dynamic_cast<Layer*>(this))
        Director::getInstance().windowClosed(*this);
    // Set last, so windowClosed() above runs while the layer still counts as visible.
    visible_ = v;
}

// ---- children ----

void Node::addChild(RefPtr<Node> child) {
    if (child) {
        // Read before the call: inside it, the move out of child could happen before child->z_ is
        // read.
        const int z = child->z_;
        const int tag = child->tag_;
        insertChild(std::move(child), z, tag);
    }
}

void Node::addChild(RefPtr<Node> child, int z) {
    if (child) {
        const int tag = child->tag_;
        insertChild(std::move(child), z, tag);
    }
}

void Node::addChild(RefPtr<Node> child, int z, int tag) {
    insertChild(std::move(child), z, tag);
}

// All addChild() forms end here. A refused child leaves the tree unchanged, and the z and tag are
// written only after the checks have passed.
void Node::insertChild(RefPtr<Node> child, int z, int tag) {
    if (!child) {
        reportMisuse("addChild: null child");
        return;
    }
    if (child->parent_ != nullptr) {
        reportMisuse("addChild: the node already has a parent");
        return;
    }
    if (child.get() == this) {
        reportMisuse("addChild: a node cannot be its own child");
        return;
    }
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = g_nextArrival++;
    child->parent_ = this;
    // The move into the list empties child, but the node is still needed below.
    Node* raw = child.get();
    // After every child of the same or lower z: order of adding breaks ties.
    auto at = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c->z_ > z; });
    // With children at z 0, 0 and 5, a new child at z 0 goes in just before the 5.
    children_.insert(at, std::move(child));
    // Only once linked, so the child's onEnter can reach its parent. Under a parent that is not
    // running, the child enters later along with it.
    if (running_) raw->enterRunning();
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

// index must be valid. The child leaves while still linked, so its onExit can use getParent();
// parent_ is cleared last. Without cleanup its actions and timers stay, ready for the node to be
// added again.
void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // keep it alive through its exit
    if (child->running_) child->exitRunning();
    if (cleanup) child->cleanup();
    // onExit may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::sortChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // The move leaves a null entry in the list, which has to be erased before the search below
    // looks at c->z_.
    RefPtr<Node> keep = std::move(*it);
    children_.erase(it);
    // Finds the first child that belongs after this one, by z and then by arrival.
    auto at = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& c) {
        return c->z_ > keep->z_ || (c->z_ == keep->z_ && c->arrival_ > keep->arrival_);
    });
    children_.insert(at, std::move(keep));
}

void Node::reorderChild(Node* child, int z) {
    // Changing the z of another parent's child here would break the order of that parent's list.
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    child->arrival_ = g_nextArrival++;  // a reordered child goes last among its z
    sortChild(child);
}

void Node::setLocalZOrder(int z) {
    // A node without a parent just stores the value; addChild(child) uses it later.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

// ---- windows ----

Node* Node::findTopmostWindow() const {
    // A hidden node hides everything below it, windows included.
    if (!visible_) return nullptr;
    // Walk in draw order, so the last window met is the one drawn on top.
    Node* top = nullptr;
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        if (Node* w = children_[i]->findTopmostWindow()) top = w;
    // The node itself is drawn after its children with negative z and before the rest, as in
    // visit().
    if (window_) top = const_cast<Node*>(this);
    for (; i < children_.size(); ++i)
        if (Node* w = children_[i]->findTopmostWindow()) top = w;
    return top;
}

bool Node::isInside(const Node* ancestor) const {
    if (!ancestor) return false;
    // Starts at this node, so a node counts as inside itself.
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// ---- geometry ----

Point Node::getAnchorPointInPoints() const {
    return Point(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

AffineTransform Node::getNodeToParentTransform() const {
    // translate(position) * rotate * scale * translate(-anchor in points)
    const Point ap = getAnchorPointInPoints();
    // The matrix turns counter-clockwise with y up, hence the minus. At rotation_ 90, cs is 0 and
    // sn is -1, so local (1, 0) goes to (0, -1): right becomes down.
    const float rad = -rotation_ * 3.14159265358979f / 180.f;  // clockwise on screen
    const float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Makes the anchor land on position_. For a 100x50 node with a centred anchor, scale 2 and
    // position (200, 100), ap is (50, 25) and the offset is (100, 50); the anchor's x is then 2 *
    // 50 + 100 = 200.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so the node's own transform is applied first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Point Node::convertToNodeSpace(const Point& world) const {
    return getWorldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return getNodeToWorldTransform().apply(local);
}

Point Node::convertTouchToNodeSpace(const Touch& touch) const {
    return convertToNodeSpace(touch.getLocation());
}

bool Node::hitTest(const Point& world) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    // A zero scale here or in an ancestor flattens the node, so there is no way back to local
    // space and nothing can be hit.
    if (!toWorld.isInvertible()) return false;
    return Rect(Point(), contentSize_).containsPoint(toWorld.inverse().apply(world));
}

Rect Node::getBoundingBox() const {
    // In the parent's space, from this node's content size only; children do not widen it.
    return getNodeToParentTransform().apply(Rect(Point(), contentSize_));
}

// ---- lifecycle ----

void Node::onEnter() {
    markBaseEntered(kNodeHook);
    // Set before the children enter, so a child added by one of their hooks enters at once through
    // insertChild(). The check on c->running_ below then keeps it from entering twice.
    running_ = true;
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> children = children_;
    for (const auto& c : children)
        if (c->parent_ == this && !c->running_) c->enterRunning();
}

void Node::onExit() {
    markBaseExited(kNodeHook);
    std::vector<RefPtr<Node>> children = children_;
    for (const auto& c : children)
        if (c->parent_ == this && c->running_) c->exitRunning();
    // Cleared after the children have left, so their onExit still finds this parent running.
    running_ = false;
}

void Node::enterRunning() {
    RefPtr<Node> hold(this);  // the hook may take the node out of the tree
    // Cleared for each entry, so marks from an earlier one cannot hide an override that leaves out
    // its base this time.
    enteredHooks_ = 0;
    onEnter();
    const unsigned need = requiredBaseHooks();
    // Every required bit must be there: a layer has to pass through Layer::onEnter() as well as
    // Node::onEnter().
    if ((enteredHooks_ & need) != need)
        reportMisuse("an onEnter override did not call its base class's onEnter");
}

void Node::exitRunning() {
    RefPtr<Node> hold(this);
    exitedHooks_ = 0;
    onExit();
    const unsigned need = requiredBaseHooks();
    if ((exitedHooks_ & need) != need)
        reportMisuse("an onExit override did not call its base class's onExit");
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Goes through the whole subtree, whether or not the nodes are running.
    std::vector<RefPtr<Node>> children = children_;
    for (const auto& c : children) c->cleanup();
}

// ---- actions ----

void Node::registerWithScheduler() {
    Director::getInstance().getScheduler().add(this);
}

Action* Node::runAction(RefPtr<Action> action) {
    if (!action) {
        reportMisuse("runAction: null action");
        return nullptr;
    }
    // A target that is set marks the action as in use, on this node or on another.
    if (action->getTarget() != nullptr) {
        // Starting it again would rewind it under its own feet: a sequence
        // restarted from its last callback would loop inside one frame.
        reportMisuse("runAction: the action is running already");
        return nullptr;
    }
    Action* raw = action.get();
    actions_.push_back(std::move(action));
    raw->startWithTarget(this);
    registerWithScheduler();
    return raw;
}

void Node::stopAllActions() {
    std::vector<RefPtr<Action>> actions;
    // The list is empty before the first stop(), so an action started meanwhile goes into the
    // fresh list and is not stopped here.
    actions.swap(actions_);
    for (auto& a : actions) a->stop();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [&](const RefPtr<Action>& a) { return a.get() == action; });
    if (it == actions_.end()) return;
    // The list may hold the last reference, so keep carries the action through stop().
    RefPtr<Action> keep = std::move(*it);
    actions_.erase(it);
    keep->stop();
}

void Node::stopActionByTag(int tag) {
    if (Action* a = getActionByTag(tag)) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
    for (const auto& a : actions_)
        if (a->getTag() == tag) return a.get();
    return nullptr;
}

int Node::getNumberOfRunningActions() const {
    return int(actions_.size());
}

void Node::stepActions(float dt) {
    if (actions_.empty()) return;
    // Copy: an action may stop others, start new ones (they begin next frame)
    // or remove this node.
    std::vector<RefPtr<Action>> actions = actions_;
    for (const auto& a : actions) {
        if (a->getTarget() != this || a->isDone()) continue;  // stopped meanwhile
        a->advance(dt);
        // The target is checked again because advance() may have had the action stopped, or
        // started on another node.
        if (a->isDone() && a->getTarget() == this) stopAction(a.get());
    }
}

// ---- timers ----

void Node::scheduleUpdate() {
    // One update timer at most, so update() runs once per step however often this is called.
    for (auto& t : timers_)
        if (t->isUpdate && t->alive) return;
    auto t = std::make_shared<Timer>();
    t->isUpdate = true;
    timers_.push_back(std::move(t));
    registerWithScheduler();
}

void Node::unscheduleUpdate() {
    // Erasing is not enough: stepTimers() may be walking a copy that still holds the timer, and it
    // looks at alive before each call.
    for (auto& t : timers_)
        if (t->isUpdate) t->alive = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<Timer>& t) { return !t->alive; }),
                  timers_.end());
}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval) {
    for (auto& t : timers_) {
        if (!t->isUpdate && t->alive && t->key == key) {
            // Replaced in place with elapsed kept, so the time counted so far goes towards the new
            // interval.
            t->callback = std::move(callback);
            t->interval = interval < 0.f ? 0.0 : double(interval);
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->callback = std::move(callback);
    // A negative interval becomes 0, which means a call on every step.
    t->interval = interval < 0.f ? 0.0 : double(interval);
    timers_.push_back(std::move(t));
    registerWithScheduler();
}

void Node::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (!t->isUpdate && t->key == key) t->alive = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<Timer>& t) { return !t->alive; }),
                  timers_.end());
}

void Node::unscheduleAllCallbacks() {
    // Marked dead first, for the copy that stepTimers() may be walking.
    for (auto& t : timers_) t->alive = false;
    timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
    for (const auto& t : timers_)
        if (!t->isUpdate && t->alive && t->key == key) return true;
    return false;
}

void Node::stepTimers(float dt) {
    if (timers_.empty()) return;
    // The shared pointers keep each timer's memory valid even when a callback unschedules it.
    // Timers added during this pass wait for the next one.
    std::vector<std::shared_ptr<Timer>> timers = timers_;
    for (const auto& t : timers) {
        // Checked for each timer, since an earlier callback may have stopped this one or taken the
        // node out of the tree.
        if (!t->alive || !running_) continue;
        if (t->isUpdate) {
            update(dt);
            continue;
        }
        t->elapsed += double(dt);
        if (t->interval > 0.0 && !detail::timeReached(t->elapsed, t->interval)) continue;
        // The callback gets the time gathered so far, which includes any remainder carried over
        // from the last call.
        const float since = float(t->elapsed);
        // Keep the remainder so an every-N timer does not drift; at most one
        // call per frame, so a long frame does not burst.
        if (t->interval > 0.0) {
            // With interval 0.5, an elapsed time of 1.7 gives one call and leaves 0.2. The max()
            // covers a timer accepted slightly before its interval is full.
            double rest = std::fmod(std::max(0.0, t->elapsed - t->interval), t->interval);
            // A remainder that already counts as a full interval would fire again on the next
            // step.
            if (detail::timeReached(rest, t->interval)) rest = 0.0;
            t->elapsed = rest;
        } else {
            t->elapsed = 0.0;
        }
        auto cb = t->callback;  // the callback may reschedule its own key
        if (cb) cb(since);
    }
}

bool Node::hasActionsOrTimers() const {
    return !actions_.empty() || !timers_.empty();
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Skips the whole subtree, so visible children of a hidden node are not drawn either.
    if (!visible_) return;
    const AffineTransform t = parentToWorld * getNodeToParentTransform();
    std::vector<RefPtr<Node>> children = children_;  // draw code may change the tree
    std::size_t i = 0;
    // Children with negative z come first and end up behind this node's own drawing. The loop can
    // stop at the first z of 0 or more because the list is sorted; i carries on from there.
    for (; i < children.size() && children[i]->z_ < 0; ++i) children[i]->visit(renderer, t);
    draw(renderer, t);
    for (; i < children.size(); ++i) children[i]->visit(renderer, t);
}

}  // namespace engine
