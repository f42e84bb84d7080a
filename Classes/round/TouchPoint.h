#pragma once
// Where the last touch of the round began and ended, in design units (origin
// lower left). Both go back to (0, 0) after a flick.

#include "engine/Geometry.h"

class TouchPoint {
  public:
    engine::Point downPoint;
    engine::Point upPoint;
};

inline TouchPoint touchPoint;
