#include "engine/FrameStepper.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

double usable(double interval) {
    return interval > 0.0 && std::isfinite(interval) ? interval : 1.0 / 60.0;
}

}  // namespace

int FrameStepper::advance(double elapsed, double interval) {
    interval = usable(interval);
    dropped_ = 0.0;
    if (elapsed > 0.0 && std::isfinite(elapsed)) pending_ += elapsed;
    // The cap is at least one step, so a cap below the interval still runs.
    const double cap = std::max(maxCatchUp_, interval);
    if (pending_ > cap) {
        dropped_ = pending_ - cap;
        pending_ = cap;
    }
    // Sums of measured times land a hair short of whole intervals; that is
    // rounding, not time still to wait.
    const double slack = interval * 1e-6;
    const int steps = int(std::floor((pending_ + slack) / interval));
    pending_ = std::max(0.0, pending_ - steps * interval);
    return steps;
}

double FrameStepper::untilNext(double interval) const {
    return std::max(0.0, usable(interval) - pending_);
}

}  // namespace engine
