// Ringed lines put together in one pass against SDL's own two blends.

#include "RingedLine.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// Takes ownership of the surface. A null pointer becomes an empty Surface, so a failed render can
// be caught by testing the result.
Surface surface(SDL_Surface* s) {
    return Surface(s, SDL_FreeSurface);
}

// A picture for a line ringed `ring` pixels wide, with a pixel of margin, of
// the ring's colour at alpha 0: where the label's pixels are made.
Surface background(const SDL_Surface& ringed, SDL_Color ring) {
    // One pixel of margin on each side, so a ring laid at {1, 1} just fits.
    Surface out = surface(SDL_CreateRGBSurfaceWithFormat(0, ringed.w + 2, ringed.h + 2, 32,
                                                         SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, ring.r, ring.g, ring.b, 0));
    return out;
}

// Compares row by row, since a row's pitch may be longer than its pixels. Both need four bytes a
// pixel, and b must be at least as large as a, whose size is used.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const char*>(a.pixels) + y * a.pitch,
                        static_cast<const char*>(b.pixels) + y * b.pitch,
                        std::size_t(a.w) * 4) != 0)
            return false;
    return true;
}

class RingedLineTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The skip returns from SetUp before font_ is set, and so does a failed TTF_Init. An empty
        // font_ thus tells TearDown that there is no TTF_Quit to make.
        if (!enginetest::installTestFont(tempDir())) GTEST_SKIP() << "no system font";
        ASSERT_EQ(TTF_Init(), 0);
        font_ = (tempDir() / "fonts" / "Arial.ttf").string();
    }
    void TearDown() override {
        if (!font_.empty()) TTF_Quit();
        EngineTest::TearDown();
    }
    // The line's fill and ring as SDL_ttf draws them.
    Surface render(const char* text, int size, int outline, SDL_Color colour) {
        TTF_Font* f = TTF_OpenFont(font_.c_str(), size);
        if (f == nullptr) return surface(nullptr);
        // An outline widens the picture by that many pixels on every side, which is why the tests
        // lay the fill `ring` pixels further in than the ring.
        TTF_SetFontOutline(f, outline);
        Surface s = surface(TTF_RenderUTF8_Blended(f, text, colour));
        TTF_CloseFont(f);
        return s;
    }
    std::string font_;
};

TEST_F(RingedLineTest, OnePassGivesTheTwoBlendsPixels) {
    const char* texts[] = {"bicycle", "AVAWAY To", "naïve café", "x", "Hello, world!"};
    const struct {
        SDL_Color fill, ring;
    } colours[] = {
        {{253, 253, 253, 255}, {26, 26, 46, 255}},
        {{253, 253, 16, 255}, {26, 26, 46, 255}},
        {{225, 10, 113, 255}, {255, 255, 255, 255}},
        {{0, 0, 0, 255}, {0, 0, 0, 255}},
    };
    for (const char* text : texts)
        for (const int size : {20, 35})
            for (const int ring : {1, 3, 6})
                for (const auto& c : colours) {
                    SCOPED_TRACE(std::string(text) + " size " + std::to_string(size) + " ring " +
                                 std::to_string(ring) + " fill r " + std::to_string(c.fill.r));
                    Surface fill = render(text, size, 0, c.fill);
                    Surface ringed = render(text, size, ring, c.ring);
                    ASSERT_TRUE(fill && ringed);
                    Surface ours = background(*ringed, c.ring);
                    Surface sdls = background(*ringed, c.ring);
                    // A colour pair's first lines may leave it to the blends
                    // (and the picture as it was) while its table fills.
                    int tries = 0;
                    // A success leaves the loop before tries is raised: composed on the third
                    // call, tries is 2. Each earlier refusal must leave the picture equal to the
                    // still unblended sdls, so SDL's blits have to come after this loop. Sixteen
                    // refusals end it with tries at 16, which fails the next check.
                    while (!engine::composeRingedLine(*ringed, SDL_Point{1, 1}, *fill,
                                                      SDL_Point{1 + ring, 1 + ring}, *ours) &&
                           ++tries < 16)
                        ASSERT_TRUE(samePixels(*ours, *sdls));
                    ASSERT_LT(tries, 16);
                    // SDL_BlitSurface reads only the position from a destination rectangle, so the
                    // zero sizes do no harm.
                    SDL_Rect under{1, 1, 0, 0}, over{1 + ring, 1 + ring, 0, 0};
                    SDL_SetSurfaceBlendMode(ringed.get(), SDL_BLENDMODE_BLEND);
                    SDL_SetSurfaceBlendMode(fill.get(), SDL_BLENDMODE_BLEND);
                    // The ring goes down first and the fill over it; the other order would cover
                    // the letters' edges.
                    SDL_BlitSurface(ringed.get(), nullptr, sdls.get(), &under);
                    SDL_BlitSurface(fill.get(), nullptr, sdls.get(), &over);
                    EXPECT_TRUE(samePixels(*ours, *sdls));
                }
}

TEST_F(RingedLineTest, LinesItCannotPutTogetherAreLeftAlone) {
    const SDL_Color white{255, 255, 255, 255}, dark{26, 26, 46, 255};
    Surface fill = render("word", 35, 0, white);
    Surface ringed = render("word", 35, 3, dark);
    ASSERT_TRUE(fill && ringed);
    Surface twoColours = render("word", 35, 3, dark);
    ASSERT_TRUE(twoColours);
    // Flips the lowest bit of red in one pixel of the top row, 26 to 27, and leaves its alpha
    // alone: the smallest second colour there can be.
    static_cast<Uint32*>(twoColours->pixels)[twoColours->w / 2] ^= 0x00010000u;
    // Each case breaks one rule. The fill belongs at ringAt plus the outline of 3, as {4, 4} for
    // {1, 1}. In the second case the ring starts at x 3 and ends one pixel past a picture only two
    // wider than itself, and the fill moves along to {6, 4} to stay inside the ring.
    const struct {
        const char* why;
        const SDL_Surface* ring;
        SDL_Point ringAt, fillAt;
        SDL_Color background;
    } cases[] = {
        {"the fill reaches out of the ring", ringed.get(), {1, 1}, {0, 1}, dark},
        {"the ring reaches out of the picture", ringed.get(), {3, 1}, {6, 4}, dark},
        {"the ring has a second colour", twoColours.get(), {1, 1}, {4, 4}, dark},
        {"the background is not the ring's colour", ringed.get(), {1, 1}, {4, 4}, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Surface out = background(*ringed, c.background);
        Surface before = background(*ringed, c.background);
        EXPECT_FALSE(engine::composeRingedLine(*c.ring, c.ringAt, *fill, c.fillAt, *out));
        EXPECT_TRUE(samePixels(*out, *before));
    }
}

}  // namespace
