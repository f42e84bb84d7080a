#pragma once
// How the next round starts: 2 restart its level, 1 play the next level.

#include <cstdint>

class ShitVector {
  public:
    std::int32_t startKind = 0;
};

inline ShitVector shitVector;
