/*
 * Converts between key codes and their text names, with letters computed and the other named keys
 * looked up in one table that serves both directions.
 */
#include "engine/Key.h"

namespace engine {

namespace {
struct Named {
    const char* name;
    KeyCode key;
};
constexpr Named kNamed[] = {
    {"back", KeyCode::Back},       {"menu", KeyCode::Menu},   {"left", KeyCode::Left},
    {"right", KeyCode::Right},     {"up", KeyCode::Up},       {"down", KeyCode::Down},
    {"space", KeyCode::Space},     {"enter", KeyCode::Enter}, {"tab", KeyCode::Tab},
    {"backtab", KeyCode::BackTab},
};
}  // namespace

bool keyForLetter(char letter, KeyCode& key) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return false;
    // Needs the letter codes to be consecutive in KeyCode: 'c' gives A + 2.
    key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter - 'a'));
    return true;
}

bool keyForName(const std::string& name, KeyCode& key) {
    // A single character is only ever tried as a letter, so "5" fails without reaching the table.
    if (name.size() == 1) return keyForLetter(name[0], key);
    for (const Named& n : kNamed) {
        if (name == n.name) {
            key = n.key;
            return true;
        }
    }
    return false;
}

std::string keyName(KeyCode key) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return std::string(1, static_cast<char>('a' + (k - static_cast<int>(KeyCode::A))));
    for (const Named& n : kNamed)
        if (n.key == key) return n.name;
    // keyForName() rejects this mark, so an unnamed key does not survive a round trip.
    return "?";
}

}  // namespace engine
