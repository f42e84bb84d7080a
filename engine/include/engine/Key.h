#pragma once
// The keys the engine knows, whatever the backend. Back and Menu are the
// phone's two keys (on the desktop: Esc or Backspace, and the menu key); they
// reach layers with the keypad on. Every other key is a key down for layers
// with the keyboard on. Names are the script language's: "left", "a", "p".

#include <string>

namespace engine {

enum class KeyCode {
    Back,
    Menu,
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Tab,
    BackTab,  // Shift+Tab
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

// The letter key for 'a'..'z' or 'A'..'Z'; false for any other character.
bool keyForLetter(char letter, KeyCode& key);
// The key of a name ("back", "menu", "left", "right", "up", "down", "space",
// "enter", "tab", "backtab", or one letter in either case); false for an
// unknown name.
bool keyForName(const std::string& name, KeyCode& key);
// The key's name as keyForName reads it (letters in lower case).
std::string keyName(KeyCode key);

}  // namespace engine
