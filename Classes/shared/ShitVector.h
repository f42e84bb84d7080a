#pragma once
// How the next round starts.

#include <cstdint>

class ShitVector {
  public:
    // Values of startKind.
    static constexpr std::int32_t kFromMap = 0;    // a level chosen on the map
    static constexpr std::int32_t kNextLevel = 1;  // the level after the one passed
    static constexpr std::int32_t kRestart = 2;    // the same level again

    std::int32_t startKind = kFromMap;
};

inline ShitVector shitVector;
