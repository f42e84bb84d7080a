#pragma once
// The keyboard's way through the buttons: a focus ring on one target of the
// topmost window of the running scene (of the scene itself while no window
// shows). The targets are the enabled items of the enabled menus there and
// the nodes a screen marks as focus targets, all of them visible. The arrows
// move the ring to the nearest target that way, Tab and BackTab through the
// targets in reading order (rows from the top, each from the left); Enter and
// Space press the focused one by a tap at its centre through the Director's
// touch dispatch, so a press is exactly what a tap there would be. A target
// with a focus key is pressed by that key the same way.
//
// A screen that plays by the keys itself (a running layer with the keyboard
// on) has no ring while no window covers it: its keys go to it as before.
// The ring shows from the first key it takes until the next touch; a key that
// only reveals it moves nothing. The Director owns it: handleKey offers each
// key here first, drawScene draws the ring, and a touch that is not the
// ring's own tap hides it.

#include "engine/Geometry.h"
#include "engine/Key.h"

#include <utility>
#include <vector>

namespace engine {

class Node;
class Renderer;
class Scene;

class KeyFocus {
  public:
    // The finger of the ring's taps, told apart from the backends' fingers.
    static constexpr int kFinger = 1 << 24;

    // True when the key was taken (it then goes to no layer).
    bool handleKey(Scene& scene, Node* topmostWindow, KeyCode key);
    // The target the ring is on now; null when there is no ring here.
    Node* focused(Scene& scene, Node* topmostWindow);
    bool isShown() const { return shown_; }
    void hide() { shown_ = false; }
    void draw(Renderer& renderer, Scene& scene, Node* topmostWindow);
    // A new scene: the focus of the old one's screens goes.
    void forgetScene();
    void reset();

  private:
    // The window the ring serves, or null when there is no ring.
    Node* region(Scene& scene, Node* topmostWindow);
    std::vector<Node*> targets(Node* region) const;
    Node* current(Node* region, const std::vector<Node*>& targets);
    void remember(const Node* region, const Node* target);
    static void press(Node* target);

    bool shown_ = false;
    // The target last focused in the scene and in the window over it.
    // Compared, never followed: a pointer is used only once it is found among
    // the live targets.
    std::vector<std::pair<const Node*, const Node*>> memory_;
    const Node* lastRegion_ = nullptr;
};

}  // namespace engine
