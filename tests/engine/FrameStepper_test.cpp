// The window's fixed time step: real time in, whole animation intervals out.

#include "engine/FrameStepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(FrameStepperTest, RealTimeBecomesWholeSteps) {
    const struct {
        const char* what;
        std::vector<double> elapsed;  // one advance each
        std::vector<int> steps;       // what each answers
        double droppedLast;
    } cases[] = {
        {"one interval, one step", {kFrame}, {1}, 0},
        {"half intervals wait for the second half", {kFrame / 2, kFrame / 2}, {0, 1}, 0},
        {"a slow frame catches up", {2.5 * kFrame, 0.5 * kFrame}, {2, 1}, 0},
        {"a stall catches up 0.25 s and drops the rest", {1.0}, {15}, 0.75},
        {"the remainder is kept after a stall", {1.0, kFrame}, {15, 1}, 0},
        {"time going backwards runs nothing", {-1.0, kFrame}, {0, 1}, 0},
        {"a broken measurement runs nothing",
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()},
         {0, 0},
         0},
    };
    for (const auto& c : cases) {
        engine::FrameStepper stepper;
        for (std::size_t i = 0; i < c.elapsed.size(); ++i) {
            EXPECT_EQ(stepper.advance(c.elapsed[i], kFrame), c.steps[i]) << c.what << " #" << i;
        }
        EXPECT_NEAR(stepper.dropped(), c.droppedLast, 1e-9) << c.what;
    }
}

// A window's frames never last exactly one interval; over a second of jittery
// frames the game still runs 60 steps, so a 1 s timer fires on step 60 as it
// does offscreen.
TEST(FrameStepperTest, JitteryFramesAddUpToTheIntervalCount) {
    engine::FrameStepper stepper;
    // Early and late frames that even out over six frames.
    const double jitter[] = {0.004, -0.003, 0.0021, -0.0049, 0.0018, 0.0};
    int steps = 0;
    double real = 0;
    for (int i = 0; i < 600; ++i) {
        double dt = kFrame + jitter[i % 6];
        real += dt;
        steps += stepper.advance(dt, kFrame);
    }
    EXPECT_EQ(steps, int(std::floor(real / kFrame + 1e-6)));
    EXPECT_GE(steps, 599);
}

TEST(FrameStepperTest, PacingAndReset) {
    engine::FrameStepper stepper;
    stepper.advance(kFrame / 4, kFrame);
    EXPECT_NEAR(stepper.untilNext(kFrame), 0.75 * kFrame, 1e-12);
    stepper.reset();
    EXPECT_NEAR(stepper.untilNext(kFrame), kFrame, 1e-12);
    EXPECT_EQ(stepper.advance(kFrame, 0.0), 1) << "no interval: 1/60 s";
    engine::FrameStepper tinyCap(0.001);
    EXPECT_EQ(tinyCap.advance(1.0, kFrame), 1) << "a cap below one interval still steps";
}

}  // namespace
