#pragma once
// A game controller as the engine's keys, the same for the window's SDL
// controllers and the script's `pad` and `stick`: the d-pad is the arrows, A
// is Enter, B the back key, Start is P. A push of the left stick is one arrow
// press; the stick must come back near the centre before it pushes again, so
// holding it sends one press, not one a frame.

#include "engine/Key.h"

#include <string>

namespace engine {

enum class PadButton { A, B, Start, Left, Right, Up, Down };

class Gamepad {
  public:
    // A push is a stick this far out along its main axis; the centre is
    // within kCentre on both axes.
    static constexpr float kPush = 0.6f;
    static constexpr float kCentre = 0.3f;

    static KeyCode keyFor(PadButton button);
    // The button of a script name ("a", "b", "start", "left", "right", "up",
    // "down"); false for an unknown name.
    static bool buttonForName(const std::string& name, PadButton& button);

    // The stick now stands at (x, y), each from -1 to 1, x to the right and
    // y up. True, with the arrow, when this is a new push.
    bool stickMoved(float x, float y, KeyCode& key);

  private:
    bool pushed_ = false;
};

}  // namespace engine
