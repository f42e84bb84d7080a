#pragma once
// A number shown as a row of separate digit sprites. The sprites come back in
// `sprites` and are not added anywhere: the caller adds them and removes the
// previous row.

#include "engine/Geometry.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

class NumShow {
  public:
    // Formats `number` in decimal and hands it to creatNum.
    static void numShow(std::int64_t number, int spacing, const engine::Point& origin,
                        const std::string (&frameNames)[10],
                        std::vector<engine::RefPtr<engine::Sprite>>& sprites, int direction);
    // Empties `sprites`, then makes one sprite per leading decimal digit of
    // `digits` (stopping at the first other character, so "-5" gives none).
    // With direction 1 digit i sits at origin + (i * spacing, 0).
    static void creatNum(const std::string& digits, int spacing, const engine::Point& origin,
                         const std::string (&frameNames)[10],
                         std::vector<engine::RefPtr<engine::Sprite>>& sprites, int direction);
};
