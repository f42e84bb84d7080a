#pragma once
// Frame times arrive as floats and are added up; sixty frames of 1/60 s can
// sum to a hair under one second, and a frame time such as 0.02 s is itself
// stored a hair short. A duration counts as reached within a slack far below
// any frame time, so a timed step ends on the frame in which its time is due
// (at 60 frames a second, a 1 s delay on frame 60).

#include <algorithm>

namespace engine::detail {

inline bool timeReached(double elapsed, double duration) {
    return elapsed + 1e-5 * std::max(1.0, duration) >= duration;
}

}  // namespace engine::detail
