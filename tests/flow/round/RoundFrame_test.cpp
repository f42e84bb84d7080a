// The busy round at the design size draws exactly the frame it drew before
// the renderer learnt to keep scaled copies and a word's label to render
// once: five words falling, a combo with its side lit, two warning lights.
// The frame is compared by a digest of its pixels, taken from the tree before
// those changes; a failing run writes the frame to build/<preset>/shots/ to
// look at.

#include "round/RoundDriver.h"

#include <cstdint>
#include <cstdlib>

namespace {

using RoundFrame = flow::RoundTest;

// FNV-1a over the frame's red, green and blue.
std::uint64_t digest(engine::Headless& game) {
    std::uint64_t h = 1469598103934665603ULL;
    for (int y = 0; y < game.pixelsHigh(); ++y)
        for (int x = 0; x < game.pixelsWide(); ++x) {
            const engine::Color4B c = game.pixel(x, y);
            for (std::uint8_t v : {c.r, c.g, c.b}) h = (h ^ v) * 1099511628211ULL;
        }
    return h;
}

TEST_F(RoundFrame, TheBusyRoundDrawsTheSamePixelsAtTheDesignSize) {
    startLevel(5);
    srand48(17);  // the launch seeds from the wall clock; the words are drawn after it
    waitForGreeting();
    playUntilWords(5);
    ASSERT_GE(itemCount(), 5);
    userInfo.health = 1;
    round()->bloodShow(round()->healthLights);
    QDungDung* word = lowestWord();
    ASSERT_NE(word, nullptr);
    swipe(word, correctSide(word));
    frames(6);
    ASSERT_EQ(game().pixelsWide(), 640);
    const std::uint64_t frame = digest(game());
    if (frame != 0xa9acb3d8abed71c0ULL) shot("round-frame-differs");
    EXPECT_EQ(frame, 0xa9acb3d8abed71c0ULL) << std::hex << "digest 0x" << frame;
}

}  // namespace
