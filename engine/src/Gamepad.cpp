/*
 * Turns pad buttons, button names and stick movement into the key codes that a keyboard would
 * give. Only the stick keeps state: pushed_ makes one push give one key.
 */
#include "engine/Gamepad.h"

#include <cmath>

namespace engine {

KeyCode Gamepad::keyFor(PadButton button) {
    switch (button) {
        case PadButton::A:
            return KeyCode::Enter;
        case PadButton::B:
            return KeyCode::Back;
        case PadButton::Start:
            return KeyCode::P;
        case PadButton::Left:
            return KeyCode::Left;
        case PadButton::Right:
            return KeyCode::Right;
        case PadButton::Up:
            return KeyCode::Up;
        case PadButton::Down:
            break;
    }
    return KeyCode::Down;
}

bool Gamepad::buttonForName(const std::string& name, PadButton& button) {
    static const struct {
        const char* name;
        PadButton button;
    } kNames[] = {{"a", PadButton::A},         {"b", PadButton::B},
                  {"start", PadButton::Start}, {"left", PadButton::Left},
                  {"right", PadButton::Right}, {"up", PadButton::Up},
                  {"down", PadButton::Down}};
    for (const auto& n : kNames) {
        if (name != n.name) continue;
        button = n.button;
        return true;
    }
    return false;
}

bool Gamepad::stickMoved(float x, float y, KeyCode& key) {
    // A bad reading changes nothing, not even pushed_.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (pushed_) {
        // Both axes must come back under kCentre before another push counts, so rolling the stick
        // from left to up without centring gives only the first key.
        if (ax < kCentre && ay < kCentre) pushed_ = false;
        return false;
    }
    if (ax < kPush && ay < kPush) return false;
    pushed_ = true;
    // The larger axis wins and a tie goes sideways; positive y is up.
    if (ax >= ay)
        key = x < 0 ? KeyCode::Left : KeyCode::Right;
    else
        key = y < 0 ? KeyCode::Down : KeyCode::Up;
    return true;
}

}  // namespace engine
