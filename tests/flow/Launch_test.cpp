// The game starts headless from the built resources and runs frames.

#include "FlowTest.h"

namespace {

using LaunchTest = flow::FlowTest;

TEST_F(LaunchTest, StartsAndRunsFrames) {
    launch();
    frames(10);
    EXPECT_NE(scene(), nullptr);
}

}  // namespace
