// Pictures stretched and blended by the engine: the pixels must be those of
// SDL's own scaled blit of a blending picture, which stretches the picture
// with its linear filter into a temporary one and blits that.

#include "SoftBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The pitch counts bytes and may exceed four times the width, so the row offset is added to a byte
// pointer before the cast to 32-bit pixels.
std::uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// Fills a new picture with noise that depends only on the seed and the size, alpha included. Two
// calls with the same arguments give identical pixels, which the tests use to get equal starting
// surfaces. The caller frees the surface; null means SDL could not make it.
SDL_Surface* filled(int w, int h, std::uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after few steps, so the high bits are folded
            // down onto them; otherwise the blue values would follow a visible pattern.
            rowOf(s, y)[x] = seed ^ (seed >> 15);
        }
    return s;
}

TEST(SoftBlitTest, StretchedPicturesGiveThePixelsOfSdlsScaledBlit) {
    // The comparison below holds only where the engine's stretch agrees with the linked SDL's, so
    // the test stops here if it does not.
    ASSERT_TRUE(engine::stretchMatchesSdl()) << "this SDL stretches otherwise: SDL draws all";
    // Every target has to fit in the 720 x 420 surface at the place computed below, since a cut
    // one is refused. The widest, 681, starts at x = 720 - 681 - 3 = 36, and the tallest, 393,
    // ends at row 395.
    const struct {
        const char* what;
        SDL_Rect part;
        int w, h;
        std::uint8_t opacity;
    } cases[] = {
        {"the level-passed picture springing in", {0, 0, 520, 300}, 681, 393, 255},
        {"shrinking and faded", {12, 7, 301, 211}, 247, 173, 150},
        {"far down", {0, 0, 700, 90}, 97, 13, 255},
        {"far up", {40, 30, 9, 7}, 400, 301, 200},
        {"along one axis only", {5, 5, 200, 100}, 200, 163, 255},
        {"along the other", {5, 5, 200, 100}, 331, 100, 77},
        {"from a part one pixel wide", {17, 3, 1, 40}, 30, 61, 255},
        {"from a part one pixel high", {3, 17, 40, 1}, 61, 30, 255},
        {"from a single pixel", {9, 9, 1, 1}, 5, 4, 254},
        {"to a single pixel", {0, 0, 64, 64}, 1, 1, 255},
        {"at the surface's bottom right", {680, 380, 20, 20}, 33, 29, 255},
    };
    SDL_Surface* picture = filled(700, 400, 7);
    ASSERT_NE(picture, nullptr);
    // The view points into the picture's own pixels, so the picture is freed only after the last
    // case.
    const engine::PictureView view{static_cast<const std::uint8_t*>(picture->pixels),
                                   picture->pitch, picture->w, picture->h};
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kWide = 720, kHigh = 420;
        SDL_Surface* ours = filled(kWide, kHigh, 99);
        SDL_Surface* theirs = filled(kWide, kHigh, 99);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(ours && theirs && stretched);
        const SDL_Rect whole{0, 0, kWide, kHigh};
        // Three columns stay free at the right and two rows at the top. The whole surfaces are
        // compared, so a pixel written outside the target shows up too.
        const int x = kWide - c.w - 3, y = 2;
        EXPECT_TRUE(engine::blendStretched(*ours, whole, x, y, view, c.part, c.w, c.h, c.opacity));
        // SDL's way: the stretch into a picture of its own, blitted at the
        // opacity as an alpha modulation.
        SDL_Rect from = c.part, into{0, 0, c.w, c.h}, to{x, y, c.w, c.h};
        ASSERT_EQ(SDL_SoftStretchLinear(picture, &from, stretched, &into), 0);
        SDL_SetSurfaceBlendMode(stretched, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(stretched, c.opacity);
        ASSERT_EQ(SDL_BlitSurface(stretched, nullptr, theirs, &to), 0);
        int differ = 0;
        // The count rises only for a differing pixel, because the comparison comes first in the
        // condition. The first three are printed and the rest just counted.
        for (int row = 0; row < kHigh; ++row)
            for (int col = 0; col < kWide; ++col)
                if (rowOf(ours, row)[col] != rowOf(theirs, row)[col] && differ++ < 3)
                    ADD_FAILURE() << col << "," << row << ": " << std::hex << rowOf(ours, row)[col]
                                  << " against " << rowOf(theirs, row)[col];
        EXPECT_EQ(differ, 0);
        SDL_FreeSurface(stretched);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
    SDL_FreeSurface(picture);
}

// SDL narrows a clipped scaled blit in floating point, which samples
// otherwise: such a blit is refused, with nothing drawn, and left to SDL.
TEST(SoftBlitTest, AStretchTheClipWouldCutIsRefused) {
    SDL_Surface* picture = filled(40, 30, 3);
    SDL_Surface* out = filled(100, 100, 5);
    // Made from the same seed as the output, this copy shows what an untouched output looks like.
    SDL_Surface* before = filled(100, 100, 5);
    ASSERT_TRUE(picture && out && before);
    const engine::PictureView view{static_cast<const std::uint8_t*>(picture->pixels),
                                   picture->pitch, picture->w, picture->h};
    const SDL_Rect part{0, 0, 40, 30};
    // The target is 60 x 45. At x = 5 it loses five columns to a clip starting at 10; at y = 70 it
    // would end at 115, past row 100; at x = 200 it misses the surface altogether.
    const struct {
        const char* what;
        SDL_Rect clip;
        int x, y;
    } cases[] = {
        {"past the clip's left", {10, 0, 90, 100}, 5, 10},
        {"past the surface's bottom", {0, 0, 100, 100}, 10, 70},
        {"wholly outside", {0, 0, 100, 100}, 200, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(engine::blendStretched(*out, c.clip, c.x, c.y, view, part, 60, 45));
        // A row is 100 pixels of 4 bytes, hence 400, without any padding. The output is not
        // refilled between cases, as each refusal must leave it as it was.
        for (int row = 0; row < 100; ++row)
            ASSERT_EQ(std::memcmp(rowOf(out, row), rowOf(before, row), 400), 0) << row;
    }
    SDL_FreeSurface(picture);
    SDL_FreeSurface(out);
    SDL_FreeSurface(before);
}

}  // namespace
