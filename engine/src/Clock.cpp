/*
 * Keeps a game time that moves forward only through advance(), and adds it to a base to give wall
 * seconds: base 1000 and now_ 2.7 give 1002.
 */
#include "engine/Clock.h"

#include <cmath>
#include <ctime>

namespace engine {

Clock& Clock::getInstance() {
    static Clock clock;
    return clock;
}

std::int64_t Clock::wallSeconds() const {
    if (!hasWallBase_) {
        wallBase_ = std::int64_t(std::time(nullptr));
        hasWallBase_ = true;
    }
    return wallBase_ + std::int64_t(std::floor(now_));
}

void Clock::advance(double seconds) {
    if (seconds > 0.0) now_ += seconds;  // time never runs backwards
}

void Clock::setWallBase(std::int64_t epochSeconds) {
    wallBase_ = epochSeconds;
    hasWallBase_ = true;
    baseWasSet_ = true;
}

void Clock::reset() {
    now_ = 0.0;
    hasWallBase_ = false;
    baseWasSet_ = false;
    wallBase_ = 0;
}

void Clock::restart() {
    now_ = 0.0;
    // A base from setWallBase() survives; one read from the system is read afresh.
    if (!baseWasSet_) hasWallBase_ = false;
}

}  // namespace engine
