#pragma once
// A node of the scene graph. A parent holds its children (RefPtr) and draws
// them by (z, order of adding); z below 0 is drawn before the node itself.
// onEnter runs when the node joins the running scene (parent first), onExit
// when it leaves (children first); isRunning is true in between, and only then
// do the node's actions and timers advance. Clean-up stops both. Opacity and
// colour are the node's own and never pass to the children.
//
// An override of onEnter or onExit must call its base class's version (for a
// Layer, Layer::onEnter, not Node::onEnter): the base sets the running flag,
// enters or exits the children and registers or drops touch handling. The
// engine checks this after every call of the hook; an override that skipped
// its base is reported as a misuse (engine/Misuse.h: one warning line, and
// an assertion in debug builds).

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Key.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;
class Touch;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create() { return makeRef<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // Children.
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int z);
    void addChild(RefPtr<Node> child, int z, int tag);
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }  // draw order
    int getChildrenCount() const { return int(children_.size()); }
    Node* getChildByTag(int tag) const;  // first in draw order, or null
    // The same child as a T: null when there is none or it is not a T.
    template <typename T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    Node* getParent() const { return parent_; }
    // With clean-up the child's actions and timers (and its subtree's) stop;
    // without, they resume if it is added somewhere again.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int z);

    // Geometry. The anchor is a fraction of the content size; the position is
    // where the anchor sits in the parent's space.
    void setPosition(const Point& p) { position_ = p; }
    void setPosition(float x, float y) { position_ = Point(x, y); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(const Point& a) { anchor_ = a; }
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }  // meaningful when x and y agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
    float getRotation() const { return rotation_; }

    // Hiding a running layer closes it as a window (Director::windowClosed).
    void setVisible(bool v);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    int getLocalZOrder() const { return z_; }
    void setLocalZOrder(int z);  // reorders within the parent
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Windows. A node marked as a window covers what was drawn before it:
    // while it is the topmost window of the running scene, a touch began
    // reaches only the touch handlers that are that window or lie inside it
    // (Director). The topmost window of a subtree is the visible window drawn
    // last: highest z, then the later arrival at equal z, a window inside
    // another above it. A window counts only while it and all its ancestors
    // are visible.
    void setWindow(bool on) { window_ = on; }
    bool isWindow() const { return window_; }
    // The topmost window in this node's subtree (this node included), or null.
    Node* findTopmostWindow() const;
    // Whether this node is `ancestor` or lies inside it.
    bool isInside(const Node* ancestor) const;

    // Keyboard focus (KeyFocus.h). A focus target is a node besides the menu
    // items that the focus ring stops on, pressed by a tap at its centre; the
    // focus start is where the ring starts in its window; a focus key presses
    // the node while it is a target of the topmost window.
    void setFocusTarget(bool on) { focusTarget_ = on; }
    bool isFocusTarget() const { return focusTarget_; }
    void setFocusStart(bool on) { focusStart_ = on; }
    bool isFocusStart() const { return focusStart_; }
    void setFocusKey(KeyCode key) { focusKey_ = int(key) + 1; }
    bool hasFocusKey(KeyCode key) const { return focusKey_ == int(key) + 1; }

    // Spaces. Node space has its origin at the node's lower-left corner.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch& touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // Whether a world point lies on the node's content rectangle (edges
    // included). A node that is, or sits in, something scaled to 0 has no
    // way back from world space and is hit nowhere.
    bool hitTest(const Point& world) const;

    // Lifecycle hooks; overrides call the base (checked, see above).
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this node's actions and timers and those of its subtree.
    virtual void cleanup();

    // Actions. The node keeps its actions; an action never holds its node.
    // An action that is running already (on this node or another, for example
    // a sequence started again from its own last callback) is refused as a
    // misuse and null is answered; run a fresh action, or wait until it ended.
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // Timers. scheduleUpdate calls update(dt) every frame. A keyed timer runs
    // every frame (interval 0) or every `interval` seconds, given the time
    // since it last ran; scheduling a key again replaces its timer.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(const std::string& key, std::function<void(float)> callback,
                  float interval = 0.f);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Walks the subtree: skips invisible nodes, draws by (z, order of adding).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node alone, in its own node space.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    // Called by the Scheduler once per frame while the node is running.
    void stepActions(float dt);
    void stepTimers(float dt);
    bool hasActionsOrTimers() const;

  protected:
    // Which bases' hooks a class needs called: the engine checks after each
    // onEnter/onExit that every one of them ran. A class whose own hook does
    // work the engine relies on adds its bit and sets it in that hook.
    enum BaseHook : unsigned { kNodeHook = 1u, kLayerHook = 2u };
    virtual unsigned requiredBaseHooks() const { return kNodeHook; }
    void markBaseEntered(unsigned hook) { enteredHooks_ |= hook; }
    void markBaseExited(unsigned hook) { exitedHooks_ |= hook; }

  private:
    friend class Scheduler;
    friend class Director;
    // Call onEnter/onExit and check that the override reached its bases.
    void enterRunning();
    void exitRunning();
    struct Timer {
        std::string key;
        std::function<void(float)> callback;
        double interval = 0.0;
        double elapsed = 0.0;  // summed in double, so long timers do not drift
        bool alive = true;
        bool isUpdate = false;
    };
    void insertChild(RefPtr<Node> child, int z, int tag);
    void detachChild(std::size_t index, bool cleanup);
    void sortChild(Node* child);
    void registerWithScheduler();

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    std::vector<RefPtr<Action>> actions_;
    std::vector<std::shared_ptr<Timer>> timers_;
    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    bool window_ = false;
    bool focusTarget_ = false;
    bool focusStart_ = false;
    int focusKey_ = 0;  // the key's code + 1; 0 for none
    bool running_ = false;
    bool scheduled_ = false;  // known to the Scheduler
    unsigned enteredHooks_ = 0;
    unsigned exitedHooks_ = 0;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int z_ = 0;
    int tag_ = kInvalidTag;
    std::uint64_t arrival_ = 0;
};

}  // namespace engine
