// Large software draws shared out over helper threads: every row drawn once,
// and the same pixels as on one thread.

#include "RowBands.h"

#include "SoftBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Restores the default number of helpers after each test.
class RowBandsTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::setBandHelpers(saved_); }

  private:
    // Read as the fixture is built, which gtest does anew for each test, so this is the count from
    // before the test body changes it.
    int saved_ = engine::bandHelpers();
};

TEST_F(RowBandsTest, EveryRowIsDrawnOnceHoweverTheRowsAreShared) {
    const struct {
        int rows;
        long pixels;  // small draws stay on the calling thread
    } cases[] = {{1, 1 << 20}, {2, 1 << 20}, {7, 1 << 20}, {1136, 1136L * 640}, {600, 100}};
    for (const int helpers : {0, 1, 3})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(helpers) + " helpers");
            engine::setBandHelpers(helpers);
            // Atomic because bands may count from several threads at once. The vector starts the
            // counts at zero.
            std::vector<std::atomic<int>> drawn(std::size_t(c.rows));
            // Many draws one after another, as a frame makes them: none may
            // see another's rows.
            for (int draw = 0; draw < 50; ++draw)
                engine::drawInBands(c.rows, c.pixels, [&](int first, int end) {
                    // A band is the half-open range from first to end and is never empty. A failed
                    // ASSERT leaves only this lambda, so that band's rows also go uncounted.
                    ASSERT_LE(0, first);
                    ASSERT_LT(first, end);
                    ASSERT_LE(end, c.rows);
                    for (int row = first; row < end; ++row) drawn[std::size_t(row)]++;
                });
            // A row left out of any draw ends below 50, and one drawn twice ends above it.
            for (int row = 0; row < c.rows; ++row) ASSERT_EQ(drawn[std::size_t(row)], 50) << row;
        }
}

// A screen-sized picture with every alpha, blended 1:1, faded, turned,
// stretched and laid as a colour over a busy screen: the pixels with helpers
// are those of one thread.
TEST_F(RowBandsTest, LargeDrawsGiveTheSamePixelsWithHelpers) {
    ASSERT_TRUE(engine::pictureBlendMatchesSdl());
    constexpr int kWide = 640, kHigh = 1136;
    std::vector<std::uint32_t> picture(std::size_t(kWide) * kHigh);
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x)
            picture[std::size_t(y) * kWide + std::size_t(x)] =
                (std::uint32_t((x + y * 3) & 0xff) << 24) | (std::uint32_t(x * 7 & 0xff) << 16) |
                (std::uint32_t(y & 0xff) << 8) | std::uint32_t((x ^ y) & 0xff);
    // The view points into picture's memory, so the vector must outlive it and not be resized.
    const engine::PictureView view{reinterpret_cast<const std::uint8_t*>(picture.data()), kWide * 4,
                                   kWide, kHigh};
    // The draws pile up on one surface, so each blends over what the ones before it left.
    auto frame = [&](int helpers) {
        engine::setBandHelpers(helpers);
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_ARGB8888);
        // EXPECT, since ASSERT's bare return does not compile in a lambda that returns a value.
        // The empty result is caught by the size check below.
        EXPECT_NE(out, nullptr);
        std::vector<std::uint32_t> pixels;
        if (out == nullptr) return pixels;
        // The largest x * y is 639 * 1135 = 725265, which fits in the 24 colour bits, so the
        // screen stays opaque.
        for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x)
                static_cast<std::uint32_t*>(out->pixels)[y * (out->pitch / 4) + x] =
                    0xff000000u | std::uint32_t(x * y);
        const SDL_Rect whole{0, 0, kWide, kHigh};
        EXPECT_TRUE(engine::blendPicture(*out, whole, 0, 0, view, whole));
        EXPECT_TRUE(engine::blendPicture(*out, whole, -13, 21, view, whole, 150));
        // Three corners lie off the 640 x 1136 screen (y -200, x 900, x -260), so the turned
        // picture has to be clipped.
        const SDL_FPoint corner[4] = {{100.5f, -200}, {900, 150}, {540, 950}, {-260, 600}};
        const SDL_FPoint texel[4] = {{0, 0}, {kWide, 0}, {kWide, kHigh}, {0, kHigh}};
        EXPECT_TRUE(engine::drawTurned(*out, whole, view, corner, texel, {255, 255, 255}, 255));
        EXPECT_TRUE(engine::drawTurned(*out, whole, view, corner, texel, {255, 255, 255}, 90));
        // Spans x from -5 to 695, past both sides of the screen.
        EXPECT_TRUE(engine::layColour(*out, SDL_Rect{-5, 10, 700, 1000}, {10, 20, 30, 140}));
        EXPECT_TRUE(engine::blendStretched(*out, whole, 20, 30, view, SDL_Rect{10, 5, 400, 700},
                                           587, 1020, 200));
        pixels.resize(std::size_t(kWide) * kHigh);
        // Copied without any padding at the row ends, so that two frames can be compared index by
        // index.
        for (int y = 0; y < kHigh; ++y)
            std::memcpy(pixels.data() + std::size_t(y) * kWide,
                        static_cast<const std::uint8_t*>(out->pixels) + y * out->pitch,
                        std::size_t(kWide) * 4);
        SDL_FreeSurface(out);
        return pixels;
    };
    const std::vector<std::uint32_t> alone = frame(0);
    for (const int helpers : {1, 3}) {
        const std::vector<std::uint32_t> shared = frame(helpers);
        // Must hold before the loop, which indexes shared by alone's size.
        ASSERT_EQ(shared.size(), alone.size());
        // Counting first gives one failure for each helper count instead of up to 727040, one a
        // pixel.
        std::size_t differ = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) differ += shared[i] != alone[i];
        EXPECT_EQ(differ, 0u) << helpers << " helpers";
    }
}

}  // namespace
