/*
 * Turns a number into text and the text into a row of digit sprites, handed back through the
 * caller's vector. numShow only formats; creatNum does the clearing, creating and placing, so the
 * sprites come out with the leading digit first.
 */
#include "display/NumShow.h"

#include <string>

void NumShow::numShow(std::int64_t number, int spacing, const engine::Point& origin,
                      const std::string (&frameNames)[10],
                      std::vector<engine::RefPtr<engine::Sprite>>& sprites, int direction) {
    creatNum(std::to_string(number), spacing, origin, frameNames, sprites, direction);
}

void NumShow::creatNum(const std::string& digits, int spacing, const engine::Point& origin,
                       const std::string (&frameNames)[10],
                       std::vector<engine::RefPtr<engine::Sprite>>& sprites, int direction) {
    sprites.clear();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9') break;
        engine::RefPtr<engine::Sprite> digit =
            engine::Sprite::createWithSpriteFrameName(frameNames[c - '0']);
        // An empty sprite takes the place of a digit whose frame gives none, so sprites[i] still
        // belongs to digit i.
        if (!digit) digit = engine::Sprite::create();
        // Only the rightward row is used by the game; other directions grow left.
        const float step = static_cast<float>(i) * static_cast<float>(spacing);
        // With spacing 20, "305" gets offsets 0, 20 and 40 for direction 1, and 0, -20 and -40 for
        // any other value.
        digit->setPosition(origin.x + (direction == 1 ? step : -step), origin.y);
        sprites.push_back(digit);
    }
}
