// The logo's flash as the renderer draws it: hidden before it grows, a soft edge
// while the box grows, and the whole screen in the flash's lit navy (#3A4785)
// around the figure once it has grown.

#include "ShellDriver.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using LogoFlash = flow::ShellFlowTest;

// The figure's pictures (340 x 440 at (300, 568)) stand over the flash; in
// surface pixels from the top left they cover x 130..469, y 348..787.
bool underFigure(int x, int y) {
    return x >= 130 && x < 470 && y >= 348 && y < 788;
}

// The flash's colour, and the dark start's blue (#11162B) it grows over.
constexpr int kFlashBlue = 0x85, kDarkBlue = 0x2B;

bool isFlash(const engine::Color4B& c) {
    return std::abs(c.r - 0x3A) <= 3 && std::abs(c.g - 0x47) <= 3 &&
           std::abs(c.b - kFlashBlue) <= 3;
}

TEST_F(LogoFlash, GrowsWithASoftEdgeAndEndsCoveringTheScreen) {
    launch();
    // Frame 1: before it grows, the flash is not drawn (unscaled it would be a bar
    // left of the figure, where the dark start shows).
    frames(1);
    for (int x = 0; x < 130; x += 8) EXPECT_EQ(game().pixel(x, 1136 - 478).b, kDarkBlue) << x;
    // Frame 20: the box has grown for 7 of its 48 frames; its right edge is
    // on the screen, right of the figure, on the row through its centre (y 478).
    frames(20);
    shot("logo-flash-growing");
    const int row = 1136 - 478;
    int soft = 0, white = 0;
    for (int x = 470; x < 640; ++x) {
        const engine::Color4B c = game().pixel(x, row);
        if (isFlash(c)) ++white;
        if (c.b > kDarkBlue + 6 && c.b < kFlashBlue - 6) ++soft;
    }
    EXPECT_GT(white, 0) << "the flash has not reached past the figure";
    EXPECT_GE(soft, 12) << "a hard edge";

    // Frame 63: the box stands at 13 x 20; everything beside the figure is the flash.
    frames(42);
    shot("logo-flash-full");
    int notWhite = 0;
    std::string first;
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 640; ++x) {
            if (underFigure(x, y)) continue;
            const engine::Color4B c = game().pixel(x, y);
            if (!isFlash(c) && notWhite++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        }
    EXPECT_EQ(notWhite, 0) << "first at (" << first << ") from the top left";
}

}  // namespace
