// Every picture the game names, loaded from the built resource tree the way the
// game loads it: picture files as sprites, atlas frames through the sprite-frame
// cache, digit pictures as atlas labels. Sizes that the screens' layouts rely on
// are checked here too, so a redrawn picture that no longer fits fails the build.

#include "engine/FileUtils.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct AtlasFrame {
    const char* atlas;
    const char* frame;
    int width;
    int height;
};

// The frames of the three atlases with the sizes given in art/README.md.
const std::vector<AtlasFrame>& atlasFrames() {
    static const std::vector<AtlasFrame> frames = [] {
        std::vector<AtlasFrame> f = {
            {"LOGO-hd.plist", "bBlack.PNG", 640, 1136},
            {"LOGO-hd.plist", "bWhite_1.png", 352, 80},
            {"GameFighting-hd.plist", "screenon_left.png", 300, 300},
            {"GameFighting-hd.plist", "screenon_right.png", 300, 300},
            {"GameFighting-hd.plist", "pause.png", 96, 96},
            {"GameFighting-hd.plist", "passcard.png", 104, 104},
            {"GameFighting-hd.plist", "warninglight_01.png", 88, 88},
            {"GameFighting-hd.plist", "warninglight_02.png", 100, 100},
            {"GameFighting-hd.plist", "sliderPro.png", 400, 24},
            {"GameFighting-hd.plist", "combo_0.png", 170, 64},
            {"GameFighting-hd.plist", "win_1.png", 520, 300},
            {"GameFighting-hd.plist", "win_2.png", 520, 360},
            {"GameFighting-hd.plist", "bWhite_1.png", 352, 80},
            {"exit-hd.plist", "banner.png", 640, 1136},
            {"exit-hd.plist", "yes.png", 150, 104},
            {"exit-hd.plist", "no.png", 150, 104},
        };
        static std::vector<std::string> names;  // keeps the generated names alive
        names.reserve(17);
        for (int i = 1; i <= 7; ++i) names.push_back("pAnime_" + std::to_string(i) + ".png");
        for (int d = 0; d <= 9; ++d) names.push_back("cmbDigit" + std::to_string(d) + ".PNG");
        for (int i = 0; i < 7; ++i)
            f.push_back({"LOGO-hd.plist", names[size_t(i)].c_str(), 340, 440});
        for (int d = 0; d < 10; ++d)
            f.push_back({"GameFighting-hd.plist", names[size_t(7 + d)].c_str(), 30, 44});
        return f;
    }();
    return frames;
}

enum class Fit {
    Any,         // any non-empty size
    Button,      // a finger target: at least 88 x 88
    FullScreen,  // exactly the 640 x 1136 canvas
};

struct PictureFile {
    std::string name;
    Fit fit;
};

std::vector<PictureFile> pictureFiles() {
    std::vector<PictureFile> files = {
        // round
        {"fightbg.png", Fit::FullScreen},
        {"num_x.png", Fit::Any},
        {"man0.png", Fit::Any},
        {"man1.png", Fit::Any},
        {"man2.png", Fit::Any},
        {"wordtile_l.png", Fit::Any},
        {"wordtile_m.png", Fit::Any},
        {"wordtile_r.png", Fit::Any},
        {"mark_right.png", Fit::Any},
        {"mark_wrong.png", Fit::Any},
        {"puff.png", Fit::Any},
        {"cardfly.png", Fit::Any},
        // main menu
        {"backg.png", Fit::FullScreen},
        {"star.png", Fit::Button},
        {"shop.png", Fit::Button},
        {"stVoice1.png", Fit::Button},
        {"stVoice1_1.png", Fit::Button},
        {"help.png", Fit::Button},
        {"help_2.png", Fit::FullScreen},  // dims the screen round its panel
        // pause window
        {"pauseBg.png", Fit::Any},
        {"back.png", Fit::Button},
        {"pausemusic.png", Fit::Button},
        {"noVoice.png", Fit::Button},
        {"menu.png", Fit::Button},
        {"pauseshelp.png", Fit::Button},
        {"close.png", Fit::Button},
        // lost, success and final windows
        {"lose.png", Fit::FullScreen},
        {"restart.png", Fit::Button},
        {"returnfirst.png", Fit::Button},
        {"win.png", Fit::FullScreen},
        {"next.png", Fit::Button},
        {"sucmenu.png", Fit::Button},
        {"bigan.png", Fit::Button},
        {"guangjun.png", Fit::FullScreen},
        {"guangjun2.png", Fit::FullScreen},
        {"burst.png", Fit::Any},
        {"confetti.png", Fit::Any},
        // level map
        {"upgradebg.png", Fit::FullScreen},
        {"second.png", Fit::Button},
        {"second2.png", Fit::Button},
        {"first.png", Fit::Button},
        {"second_no.png", Fit::Any},
        {"levelsBg.png", Fit::Any},
        {"button.png", Fit::Button},
        {"button_1.png", Fit::Button},
        {"levelNext.png", Fit::Any},
        {"levelSeat.png", Fit::Any},
        {"seasonTitle1.png", Fit::Any},
        {"seasonTitle2.png", Fit::Any},
        // shop
        {"ShopFrame.png", Fit::Any},
        {"ShBagframe.png", Fit::Any},
        {"passCar.png", Fit::Any},
        {"ShBuy.png", Fit::Button},
    };
    auto numbered = [&files](const char* prefix, int first, int last, const char* suffix,
                             bool twoDigits, Fit fit) {
        for (int i = first; i <= last; ++i) {
            std::string n = std::to_string(i);
            if (twoDigits && n.size() < 2) n = "0" + n;
            files.push_back({prefix + n + suffix, fit});
        }
    };
    numbered("cup_", 1, 8, ".png", true, Fit::Any);
    numbered("man_", 1, 8, ".png", true, Fit::Any);
    numbered("biglight_on_", 1, 8, ".png", true, Fit::Any);  // wide bands of the tower
    numbered("light_on_", 1, 8, ".png", true, Fit::Any);
    numbered("rankLv", 0, 7, ".png", false, Fit::Any);
    return files;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr loadRgba(const std::string& name) {
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
    SurfacePtr loaded(path.empty() ? nullptr : IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

// Pixel (x, y) from the top left as R, G, B, A bytes.
const std::uint8_t* pixelAt(const SDL_Surface& s, int x, int y) {
    return static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 4;
}

// Where a frame lies in its atlas texture, read from the atlas's .plist
// ("exit-hd" for exit-hd.plist and exit-hd.png).
bool frameRect(const std::string& atlas, const char* name, int& x, int& y, int& w, int& h) {
    const std::string plist = engine::FileUtils::getInstance().getStringFromFile(
        engine::FileUtils::getInstance().fullPathForFilename(atlas + ".plist"));
    const auto key = plist.find("<key>" + std::string(name) + "</key>");
    if (key == std::string::npos) return false;
    const auto frame = plist.find("{{", key);
    if (frame == std::string::npos) return false;
    return std::sscanf(plist.c_str() + frame, "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) == 4;
}

double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// Empties the engine's caches before the program exits, so no texture outlives
// the backend's own static state during exit.
class DropCachesAtExit : public ::testing::Environment {
  public:
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAll();
    }
};
const auto* const kDropCaches = ::testing::AddGlobalTestEnvironment(new DropCachesAtExit);

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& files = engine::FileUtils::getInstance();
        files.addSearchPath(SORTFALL_TEST_RESOURCES, true);
        auto& cache = engine::SpriteFrameCache::getInstance();
        for (const char* atlas : {"LOGO-hd.plist", "GameFighting-hd.plist", "exit-hd.plist"}) {
            ASSERT_TRUE(cache.addSpriteFramesWithFile(atlas)) << atlas;
        }
    }
};

TEST_F(Pictures, EveryPictureFileLoadsAsASpriteOfAFittingSize) {
    for (const auto& pic : pictureFiles()) {
        SCOPED_TRACE(pic.name);
        auto sprite = engine::Sprite::create(pic.name);
        ASSERT_TRUE(sprite);
        ASSERT_TRUE(sprite->getTexture()) << "no texture";
        const engine::Size size = sprite->getContentSize();
        EXPECT_GT(size.width, 0.f);
        EXPECT_GT(size.height, 0.f);
        switch (pic.fit) {
            case Fit::Any:
                break;
            case Fit::Button:
                EXPECT_GE(size.width, 88.f);
                EXPECT_GE(size.height, 88.f);
                break;
            case Fit::FullScreen:
                EXPECT_EQ(size.width, 640.f);
                EXPECT_EQ(size.height, 1136.f);
                break;
        }
    }
}

TEST_F(Pictures, EveryAtlasFrameLoadsWithItsTableSize) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const auto& f : atlasFrames()) {
        SCOPED_TRACE(std::string(f.atlas) + " " + f.frame);
        auto frame = cache.getSpriteFrameByName(f.frame);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->getTexture());
        EXPECT_EQ(frame->getOriginalSize().width, float(f.width));
        EXPECT_EQ(frame->getOriginalSize().height, float(f.height));
        auto sprite = engine::Sprite::createWithSpriteFrameName(f.frame);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getContentSize().width, float(f.width));
        EXPECT_EQ(sprite->getContentSize().height, float(f.height));
    }
}

// Frames of one atlas must lie inside its texture and never share a pixel, or
// one picture shows a piece of another.
TEST_F(Pictures, AtlasFramesLieInsideTheirTextureWithoutOverlapping) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"LOGO-hd.plist", "GameFighting-hd.plist", "exit-hd.plist"}) {
        SCOPED_TRACE(atlas);
        std::vector<std::pair<std::string, engine::Rect>> rects;
        for (const auto& f : atlasFrames()) {
            // bWhite_1.png is in two atlases; the cache keeps one of them under the name.
            if (std::string(f.atlas) != atlas || std::string(f.frame) == "bWhite_1.png") continue;
            auto frame = cache.getSpriteFrameByName(f.frame);
            ASSERT_TRUE(frame) << f.frame;
            const engine::Rect r = frame->getRect();
            const float w = frame->isRotated() ? r.size.height : r.size.width;
            const float h = frame->isRotated() ? r.size.width : r.size.height;
            EXPECT_GE(r.origin.x, 0.f) << f.frame;
            EXPECT_GE(r.origin.y, 0.f) << f.frame;
            EXPECT_LE(r.origin.x + w, float(frame->getTexture()->pixelsWide())) << f.frame;
            EXPECT_LE(r.origin.y + h, float(frame->getTexture()->pixelsHigh())) << f.frame;
            rects.push_back({f.frame, engine::Rect(r.origin.x, r.origin.y, w, h)});
        }
        EXPECT_FALSE(rects.empty());
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const auto& a = rects[i].second;
                const auto& b = rects[j].second;
                const bool apart = a.origin.x + a.size.width <= b.origin.x ||
                                   b.origin.x + b.size.width <= a.origin.x ||
                                   a.origin.y + a.size.height <= b.origin.y ||
                                   b.origin.y + b.size.height <= a.origin.y;
                EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first;
            }
        }
    }
}

// The logo scales the white picture 13 x 20 about (W/2 - 150, H/2 - 90) to flash
// the screen. Its rim is soft, so the flash has no hard edge, and its opaque
// core, scaled, must still reach past every edge of the canvas. The logo's copy
// is a lit navy (#3A4785), so the flash leads from the dark start to the dark
// menu without a glare; the round's copy (its word box, drawn transparent) is white.
TEST_F(Pictures, TheWhitePictureIsSoftEdgedAndItsOpaqueCoreFlashesTheWholeCanvas) {
    const struct {
        const char* atlas;
        std::uint8_t r, g, b;
    } copies[] = {{"LOGO-hd", 0x3A, 0x47, 0x85}, {"GameFighting-hd", 255, 255, 255}};
    for (const auto& copy : copies) {
        const char* atlas = copy.atlas;
        SCOPED_TRACE(atlas);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(frameRect(atlas, "bWhite_1.png", x, y, w, h));
        SurfacePtr texture = loadRgba(std::string(atlas) + ".png");
        ASSERT_TRUE(texture);
        ASSERT_LE(x + w, texture->w);
        ASSERT_LE(y + h, texture->h);
        auto alpha = [&](int px, int py) { return int(pixelAt(*texture, x + px, y + py)[3]); };

        // One colour wherever it shows, the rim included (below a quarter opacity
        // the stored colour is rounded too coarsely to compare).
        int grey = 0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                const std::uint8_t* p = pixelAt(*texture, x + px, y + py);
                if (p[3] >= 64 && (std::abs(p[0] - copy.r) > 10 || std::abs(p[1] - copy.g) > 10 ||
                                   std::abs(p[2] - copy.b) > 10))
                    ++grey;
            }
        EXPECT_EQ(grey, 0);
        // The opaque core: the run of opaque pixels through the middle, both ways.
        int left = w / 2, right = w / 2, top = h / 2, bottom = h / 2;
        while (left > 0 && alpha(left - 1, h / 2) == 255) --left;
        while (right < w - 1 && alpha(right + 1, h / 2) == 255) ++right;
        while (top > 0 && alpha(w / 2, top - 1) == 255) --top;
        while (bottom < h - 1 && alpha(w / 2, bottom + 1) == 255) ++bottom;
        int holes = 0;
        for (int py = top; py <= bottom; ++py)
            for (int px = left; px <= right; ++px) holes += alpha(px, py) != 255;
        EXPECT_EQ(holes, 0) << "core " << left << ".." << right << " x " << top << ".." << bottom;
        // Soft: the outermost pixels are nearly clear, and the rim is a few pixels deep.
        for (int px : {0, w - 1})
            for (int py : {0, h / 2, h - 1}) EXPECT_LT(alpha(px, py), 64) << px << "," << py;
        EXPECT_LT(alpha(w / 2, 0), 64);
        EXPECT_LT(alpha(w / 2, h - 1), 64);
        EXPECT_GE(left, 4);
        EXPECT_GE(top, 3);

        // Scaled about (170, 478), the core covers the 640 x 1136 canvas.
        const float cx = 320.f - 150.f, cy = 568.f - 90.f;
        EXPECT_LE(cx + 13.f * (float(left) - float(w) / 2), 0.f);
        EXPECT_GE(cx + 13.f * (float(right + 1) - float(w) / 2), 640.f);
        EXPECT_GE(cy + 20.f * (float(h) / 2 - float(top)), 1136.f);  // rows run downwards
        EXPECT_LE(cy - 20.f * (float(bottom + 1) - float(h) / 2), 0.f);
    }
}

// White word labels (253, 253, 253) are drawn over the round's background
// wherever words fall; the lane must stay dark enough to read them.
TEST_F(Pictures, WhiteWordsReadOnTheRoundBackground) {
    SurfacePtr bg = loadRgba("fightbg.png");
    ASSERT_TRUE(bg);
    ASSERT_EQ(bg->w, 640);
    ASSERT_EQ(bg->h, 1136);
    const double white = luminance(253, 253, 253);
    double worst = 1e9;
    // Block averages over the falling lane, from below the lamps to above the figure.
    for (int top = 120; top + 40 <= 1136 - 480; top += 40) {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = top; y < top + 40; ++y) {
            for (int x = 200; x < 440; ++x) {
                const std::uint8_t* p = pixelAt(*bg, x, y);
                r += p[0];
                g += p[1];
                b += p[2];
                ++n;
            }
        }
        const double contrast = (white + 0.05) / (luminance(r / n, g / n, b / n) + 0.05);
        worst = std::min(worst, contrast);
    }
    EXPECT_GE(worst, 7.0);
}

// A word's tile is three pieces, the middle one stretched to the word's width:
// the pieces stand equally high, every column of the middle one is the same (so
// stretching it changes nothing but its width), and white words read on it.
TEST_F(Pictures, TheWordTileStretchesEvenlyAndWhiteWordsReadOnIt) {
    SurfacePtr left = loadRgba("wordtile_l.png"), middle = loadRgba("wordtile_m.png"),
               right = loadRgba("wordtile_r.png");
    ASSERT_TRUE(left && middle && right);
    EXPECT_EQ(left->h, middle->h);
    EXPECT_EQ(right->h, middle->h);
    EXPECT_EQ(left->w, right->w);
    for (int y = 0; y < middle->h; ++y)
        for (int x = 1; x < middle->w; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(pixelAt(*middle, x, y)[c], pixelAt(*middle, 0, y)[c])
                    << "column " << x << " row " << y;
    // The fill where the word's letters stand: the middle of the tile's body.
    double worst = 1e9;
    for (int y = middle->h / 2 - 12; y <= middle->h / 2 + 10; ++y) {
        const std::uint8_t* p = pixelAt(*middle, 0, y);
        ASSERT_EQ(p[3], 255) << "row " << y << " of the body is see-through";
        const double contrast =
            (luminance(253, 253, 253) + 0.05) / (luminance(p[0], p[1], p[2]) + 0.05);
        worst = std::min(worst, contrast);
    }
    EXPECT_GE(worst, 7.0);
}

// Combo digits stand 30 apart: each fills its cell, so a number reads as one.
TEST_F(Pictures, ComboDigitsFillTheirThirtyUnitSpacing) {
    for (int d = 0; d <= 9; ++d) {
        const std::string name = "cmbDigit" + std::to_string(d) + ".PNG";
        SCOPED_TRACE(name);
        int x, y, w, h;
        ASSERT_TRUE(frameRect("GameFighting-hd", name.c_str(), x, y, w, h));
        SurfacePtr atlas = loadRgba("GameFighting-hd.png");
        ASSERT_TRUE(atlas);
        int first = w, last = -1;
        for (int px = 0; px < w; ++px)
            for (int py = 0; py < h; ++py)
                if (pixelAt(*atlas, x + px, y + py)[3] > 128) {
                    first = std::min(first, px);
                    last = std::max(last, px);
                }
        EXPECT_GE(last - first + 1, 24) << "ink from " << first << " to " << last;
    }
}

struct DigitAtlas {
    const char* file;
    int cellWidth;
    int cellHeight;
    char first;
    const char* glyphs;  // every character the game shows with it
};

TEST_F(Pictures, DigitAtlasesHoldACellForEveryCharacterTheyShow) {
    const DigitAtlas atlases[] = {
        {"num_27.png", 27, 35, '0', "0123456789"},
        {"num_35.png", 35, 49, '.', "./0123456789"},
        {"num_50.png", 50, 69, '1', "123456789"},
    };
    for (const auto& a : atlases) {
        SCOPED_TRACE(a.file);
        auto label = engine::LabelAtlas::create("0", a.file, a.cellWidth, a.cellHeight, a.first);
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->getTexture()) << "picture missing";
        const int w = label->getTexture()->pixelsWide();
        const int h = label->getTexture()->pixelsHigh();
        // A picture that is not a whole number of cells is cut at the wrong places.
        EXPECT_EQ(w % a.cellWidth, 0) << w;
        EXPECT_EQ(h % a.cellHeight, 0) << h;
        for (const char* c = a.glyphs; *c; ++c) {
            engine::Rect cell;
            EXPECT_TRUE(label->cellFor(*c, cell)) << "no cell for '" << *c << "'";
        }
        label->setString("12");
        EXPECT_EQ(label->getContentSize().width, float(2 * a.cellWidth));
        EXPECT_EQ(label->getContentSize().height, float(a.cellHeight));
    }
}

// Buttons of one screen, placed the way the screen places them (from the
// picture sizes), must stay on the canvas and clear of each other, or a finger
// meant for one lands on another.
TEST(PictureLayout, ButtonsOfEachScreenStayOnScreenAndApart) {
    engine::FileUtils::getInstance().addSearchPath(SORTFALL_TEST_RESOURCES, true);
    ASSERT_TRUE(
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("GameFighting-hd.plist"));
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("exit-hd.plist"));
    const float W = 640.f, H = 1136.f;
    auto sizeOf = [](const std::string& name, bool frame) {
        auto s =
            frame ? engine::Sprite::createWithSpriteFrameName(name) : engine::Sprite::create(name);
        return s ? s->getContentSize() : engine::Size();
    };
    struct Placed {
        std::string name;
        engine::Rect box;
    };
    // Each entry: picture, from an atlas or not, and its centre from its own size.
    struct Button {
        const char* name;
        bool frame;
        std::function<engine::Point(engine::Size)> at;
    };
    const struct {
        const char* screen;
        std::vector<Button> buttons;
        float overhang;  // how far a button may stand past the canvas edge by design
    } screens[] = {
        {"main menu",
         {{"star.png", false, [](engine::Size) { return engine::Point(365, 320); }},
          {"shop.png", false,
           [](engine::Size s) { return engine::Point(s.width / 2 + 10, s.height / 2); }},
          {"stVoice1.png", false,
           [](engine::Size s) { return engine::Point(s.width / 2 + 26, s.height / 2 + 140); }},
          {"help.png", false, [&](engine::Size) { return engine::Point(W - 60, 75); }}},
         0.f},
        {"round",
         {{"pause.png", true,
           [&](engine::Size s) {
               return engine::Point(W - s.width / 2 + 4, H - s.height / 2 - 3);
           }},
          {"passcard.png", true,
           [&](engine::Size s) { return engine::Point(W - s.width / 2 - 12, s.height / 2 + 48); }}},
         4.f},
        {"pause window",
         {{"back.png", false,
           [&](engine::Size s) {
               return engine::Point(s.width / 2 + 95, sizeOf("pauseBg.png", false).height - 70);
           }},
          {"pausemusic.png", false,
           [&](engine::Size s) {
               return engine::Point(W - s.width / 2 - 95, H / 2 + s.height / 2 - 200);
           }},
          {"menu.png", false, [&](engine::Size) { return engine::Point(W / 2 - 70, H / 2 + 25); }},
          {"pauseshelp.png", false,
           [&](engine::Size) { return engine::Point(W / 2 + 70, H / 2 + 25); }},
          {"close.png", false,
           [&](engine::Size s) {
               return engine::Point(W - s.width / 2 - 56, H / 2 + s.height + 136);
           }}},
         0.f},
        {"lost window",
         {{"restart.png", false,
           [&](engine::Size) { return engine::Point(W / 2 - 150, H / 2 - 60); }},
          {"returnfirst.png", false,
           [&](engine::Size) { return engine::Point(W / 2 + 130, H / 2 - 60); }}},
         0.f},
        {"success window",
         {{"next.png", false, [&](engine::Size) { return engine::Point(W / 2 + 150, H / 2 - 60); }},
          {"sucmenu.png", false, [&](engine::Size) { return engine::Point(W / 2, H / 2 + 20); }},
          {"bigan.png", false,
           [&](engine::Size) { return engine::Point(W / 2 - 150, H / 2 - 60); }}},
         0.f},
        {"level window, 4 levels",
         {{"button.png", false, [](engine::Size) { return engine::Point(125, 175); }},
          {"button.png", false, [](engine::Size) { return engine::Point(245, 250); }},
          {"button.png", false, [](engine::Size) { return engine::Point(395, 250); }},
          {"button.png", false, [](engine::Size) { return engine::Point(515, 175); }}},
         0.f},
        {"level window, 6 levels",
         {{"button.png", false, [](engine::Size) { return engine::Point(100, 140); }},
          {"button.png", false, [](engine::Size) { return engine::Point(155, 240); }},
          {"button.png", false, [](engine::Size) { return engine::Point(255, 295); }},
          {"button.png", false, [](engine::Size) { return engine::Point(370, 295); }},
          {"button.png", false, [](engine::Size) { return engine::Point(470, 240); }},
          {"button.png", false, [](engine::Size) { return engine::Point(525, 140); }}},
         0.f},
        {"exit dialog",
         {{"yes.png", true, [&](engine::Size) { return engine::Point(W / 2 + 115, H / 2 - 30); }},
          {"no.png", true, [&](engine::Size) { return engine::Point(W / 2 - 120, H / 2 - 30); }}},
         0.f},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.screen);
        std::vector<Placed> placed;
        for (const auto& b : screen.buttons) {
            const engine::Size s = sizeOf(b.name, b.frame);
            ASSERT_GT(s.width, 0.f) << b.name;
            const engine::Point c = b.at(s);
            const engine::Rect box(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
            EXPECT_GE(box.origin.x, -screen.overhang) << b.name;
            EXPECT_GE(box.origin.y, -screen.overhang) << b.name;
            EXPECT_LE(box.origin.x + box.size.width, W + screen.overhang) << b.name;
            EXPECT_LE(box.origin.y + box.size.height, H + screen.overhang) << b.name;
            placed.push_back({b.name, box});
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const auto& a = placed[i].box;
                const auto& c = placed[j].box;
                const bool apart = a.origin.x + a.size.width <= c.origin.x ||
                                   c.origin.x + c.size.width <= a.origin.x ||
                                   a.origin.y + a.size.height <= c.origin.y ||
                                   c.origin.y + c.size.height <= a.origin.y;
                EXPECT_TRUE(apart) << placed[i].name << " overlaps " << placed[j].name;
            }
        }
    }
}

// The exit dialog, lost, success and final windows place their buttons from the
// screen, so their pictures cover the whole canvas: a translucent dark surround
// that dims the screen below, and an opaque panel in the middle.
TEST_F(Pictures, WindowPicturesDimTheScreenAroundAnOpaquePanel) {
    struct Cut {
        std::string name;
        SurfacePtr surface;
        int x, y;  // where the picture starts in the surface
    };
    std::vector<Cut> cuts;
    for (const char* file : {"lose.png", "win.png", "guangjun.png", "guangjun2.png"})
        cuts.push_back({file, loadRgba(file), 0, 0});
    {
        // The banner is a frame of the exit dialog's atlas: find it in the texture.
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(frameRect("exit-hd", "banner.png", x, y, w, h));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 1136);
        cuts.push_back({"banner.png", loadRgba("exit-hd.png"), x, y});
    }
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface);
        ASSERT_LE(c.x + 640, c.surface->w);
        ASSERT_LE(c.y + 1136, c.surface->h);
        const int corners[][2] = {{8, 8}, {631, 8}, {8, 1127}, {631, 1127}, {320, 12}, {320, 1123}};
        for (const auto& at : corners) {
            const std::uint8_t* p = pixelAt(*c.surface, c.x + at[0], c.y + at[1]);
            // The outline colour #1A1A2E at 55 to 65 percent.
            EXPECT_NEAR(p[0], 0x1A, 3) << at[0] << "," << at[1];
            EXPECT_NEAR(p[1], 0x1A, 3) << at[0] << "," << at[1];
            EXPECT_NEAR(p[2], 0x2E, 3) << at[0] << "," << at[1];
            EXPECT_GE(p[3], 140) << at[0] << "," << at[1];
            EXPECT_LE(p[3], 166) << at[0] << "," << at[1];
        }
        EXPECT_EQ(pixelAt(*c.surface, c.x + 320, c.y + 568)[3], 255) << "the panel is not opaque";
    }
}

// Pictures that stand near the screen's edges keep their drawing inside the
// canvas by a clear margin (inside the picture, where its size is fixed): 24 px
// where the button's place allows it, 16 for the map's close button in its
// corner; and a finger-sized button draws at least 88 px across.
TEST_F(Pictures, ButtonsAreDrawnClearOfTheScreenEdgeAndFingerSized) {
    const float W = 640.f, H = 1136.f;
    using At = std::function<engine::Point(float w, float h)>;
    const struct {
        const char* where;
        const char* file;
        At at;
        float margin;
        int minInk;  // the drawing's least width, 0 where the picture cannot hold 88
    } placed[] = {
        {"main menu", "star.png", [](float, float) { return engine::Point(365, 320); }, 24, 88},
        {"main menu", "shop.png", [](float w, float h) { return engine::Point(w / 2 + 10, h / 2); },
         24, 88},
        {"main menu", "stVoice1.png",
         [](float w, float h) { return engine::Point(w / 2 + 26, h / 2 + 140); }, 24, 88},
        {"main menu", "stVoice1_1.png",
         [](float w, float h) { return engine::Point(w / 2 + 26, h / 2 + 140); }, 24, 88},
        {"main menu", "help.png", [&](float, float) { return engine::Point(W - 60, 75); }, 24, 88},
        {"level map", "close.png", [&](float, float) { return engine::Point(W - 50, H - 50); }, 16,
         0},
        {"level map", "seasonTitle1.png", [&](float, float) { return engine::Point(112, H - 50); },
         24, 0},
        {"level map", "seasonTitle2.png", [&](float, float) { return engine::Point(112, H - 50); },
         24, 0},
        {"shop", "close.png",
         [&](float w, float h) { return engine::Point(W - w / 2 - 60, H + h / 2 - 255); }, 24, 0},
        {"pause window", "close.png",
         [&](float w, float h) { return engine::Point(W - w / 2 - 56, H / 2 + h + 136); }, 24, 0},
        {"help window", "close.png",
         [&](float, float) { return engine::Point(W - 80, H / 2 + 280); }, 24, 0},
        {"final window", "close.png",
         [&](float, float) { return engine::Point(W - 80, H / 2 + 340); }, 24, 0},
    };
    for (const auto& p : placed) {
        SCOPED_TRACE(std::string(p.where) + " " + p.file);
        SurfacePtr s = loadRgba(p.file);
        ASSERT_TRUE(s);
        const engine::Point c = p.at(float(s->w), float(s->h));
        const float left = c.x - s->w / 2.f, top = c.y + s->h / 2.f;
        int near = 0, inkLeft = s->w, inkRight = -1;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                if (pixelAt(*s, x, y)[3] <= 8) continue;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                const float sx = left + x + 0.5f, sy = top - y - 0.5f;
                const bool inside =
                    sx >= p.margin && sx <= W - p.margin && sy >= p.margin && sy <= H - p.margin;
                if (!inside) ++near;
            }
        }
        EXPECT_EQ(near, 0) << "pixels drawn within " << p.margin << " px of the screen edge";
        EXPECT_GE(inkRight - inkLeft + 1, p.minInk) << "the drawing is narrower than a finger";
    }
}

}  // namespace
