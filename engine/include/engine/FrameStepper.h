#pragma once
// Turns real elapsed time into whole frame steps of the animation interval, so
// the window runs the game in the same fixed steps as the offscreen backend:
// timers and actions fire on the same frames in both. Time left over (less
// than one interval) waits for the next call; after a long stall at most
// `maxCatchUp` seconds are caught up and the rest is dropped, so the game
// never races through a burst of frames.

namespace engine {

class FrameStepper {
  public:
    explicit FrameStepper(double maxCatchUp = 0.25) : maxCatchUp_(maxCatchUp) {}

    // Adds `elapsed` real seconds and answers how many steps of `interval` are
    // due now. Negative or non-finite times count as none; a non-positive
    // interval is taken as 1/60 s.
    int advance(double elapsed, double interval);
    // Real seconds the last advance dropped because of the catch-up cap.
    double dropped() const { return dropped_; }
    // Seconds until the next step is due, for pacing the loop.
    double untilNext(double interval) const;
    // Forgets the time kept (the frames were stopped, the window was hidden).
    void reset() { pending_ = 0.0; }

  private:
    double maxCatchUp_;
    double pending_ = 0.0;
    double dropped_ = 0.0;
};

}  // namespace engine
