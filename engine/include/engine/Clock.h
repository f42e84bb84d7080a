#pragma once
// The engine clock, the one source of time for the engine and the game. The
// backend advances it by each frame's elapsed time before stepping the frame;
// headless runs and tests advance it by hand. Wall seconds are the wall base
// (the epoch second at first use, unless set) plus the elapsed time, floored.

#include <cstdint>

namespace engine {

class Clock {
  public:
    static Clock& getInstance();

    double now() const { return now_; }  // seconds since start (or reset)
    std::int64_t wallSeconds() const;
    void advance(double seconds);
    void setWallBase(std::int64_t epochSeconds);
    // Back to 0 elapsed; the wall base is taken again on next use (tests).
    void reset();
    // Back to 0 elapsed, keeping a wall base given by setWallBase (a run
    // started at a chosen second); otherwise like reset.
    void restart();

  private:
    Clock() = default;
    double now_ = 0.0;
    mutable bool hasWallBase_ = false;
    mutable std::int64_t wallBase_ = 0;
    bool baseWasSet_ = false;
};

}  // namespace engine
