#pragma once
// A full-screen node (lower-left corner, design size) that can take input.
// With touch on, the layer is one targeted handler of the TouchDispatcher: it
// registers when it enters (or when touch is turned on while it runs) and
// unregisters when it leaves or touch is turned off. It claims a touch by
// answering true in onTouchBegan; then it gets that touch's moves and end.
// With the keypad on, the back and menu keys reach it while its scene runs;
// with the keyboard on, every other key down does (onKeyDown).

#include "engine/Key.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);  // lower is served first; default 0
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);  // default true
    bool isSwallowsTouches() const { return swallows_; }

    virtual bool onTouchBegan(Touch& touch) { return false; }
    virtual void onTouchMoved(Touch& touch) {}
    virtual void onTouchEnded(Touch& touch) {}
    virtual void onTouchCancelled(Touch& touch) {}

    void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void onBackKey() {}
    virtual void onMenuKey() {}

    void setKeyboardEnabled(bool on) { keyboardEnabled_ = on; }
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    // A key other than Back and Menu went down.
    virtual void onKeyDown(KeyCode key) {}

    void onEnter() override;
    void onExit() override;

  protected:
    unsigned requiredBaseHooks() const override { return Node::requiredBaseHooks() | kLayerHook; }

  private:
    void registerTouch();
    void unregisterTouch();
    bool touchEnabled_ = false;
    bool registered_ = false;
    bool keypadEnabled_ = false;
    bool keyboardEnabled_ = false;
    bool swallows_ = true;
    int touchPriority_ = 0;
};

}  // namespace engine
