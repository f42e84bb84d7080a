#pragma once
// The pass card's state across round scenes.

#include <cstdint>

class UserToolInfo {
  public:
    bool passCardOn = false;
    std::int64_t comboShownAt = 0;  // wall second the combo picture was last shown
};

inline UserToolInfo userToolInfoStorage;
inline UserToolInfo* const userToolInfo = &userToolInfoStorage;
