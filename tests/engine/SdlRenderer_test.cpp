// Draws small scenes offscreen and reads the pixels back.

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"
#include "SoftBlit.h"
#include "TextureImpl.h"

#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

using enginetest::same;
using enginetest::str;

RefPtr<engine::Sprite> block(int w, int h, Color4B c) {
    return engine::Sprite::createWithTexture(engine::Texture::createSolid(w, h, c));
}

class SdlRendererTest : public enginetest::EngineTest {
  protected:
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        EngineTest::TearDown();
    }

    // Runs a scene built by `build` and draws it.
    void show(const std::function<void(engine::Scene&)>& build) {
        app_.onLaunch = [&]() {
            auto scene = engine::Scene::create();
            build(*scene);
            director().runWithScene(scene);
            return true;
        };
        ASSERT_TRUE(headless_.start(&app_));
        headless_.frames(1);
    }

    // Starts `h` on a scene of `under` centred on the screen and `over`
    // (each made by its function once the engine has started); `over`'s
    // sprite, for the test to move.
    engine::Sprite* startOver(engine::Headless& h,
                              const std::function<RefPtr<engine::Sprite>()>& under,
                              const std::function<RefPtr<engine::Sprite>()>& over) {
        engine::Sprite* shown = nullptr;
        app_.onLaunch = [&] {
            auto scene = engine::Scene::create();
            RefPtr<engine::Sprite> back = under();
            back->setPosition(320, 568);
            scene->addChild(back);
            RefPtr<engine::Sprite> front = over();
            scene->addChild(front);
            shown = front.get();
            director().runWithScene(scene);
            return true;
        };
        EXPECT_TRUE(h.start(&app_));
        return shown;
    }

    // A design point (y up) read from the surface (y down).
    Color4B at(float x, float y) {
        return headless_.pixel(int(x), int(engine::Headless::kHeight - y));
    }

    bool fontReady() {
        if (!enginetest::installTestFont(tempDir())) return false;
        engine::FileUtils::getInstance().addSearchPath(tempDir().string(), true);
        return true;
    }

    // Counts bright pixels in a design rectangle.
    int brightIn(const engine::Rect& r) {
        int n = 0;
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y) {
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x) {
                Color4B c = at(float(x), float(y));
                if (c.r + c.g + c.b > 300) ++n;
            }
        }
        return n;
    }

    enginetest::TestApp app_;
    engine::Headless headless_;

  private:
    std::vector<std::string> savedPaths_ = engine::FileUtils::getInstance().searchPaths();
};

TEST_F(SdlRendererTest, CentredSpriteCoversItsRectangleOnly) {
    show([](engine::Scene& s) {
        auto red = block(100, 60, kRed);
        red->setPosition(320, 568);
        s.addChild(red);
    });
    EXPECT_TRUE(same(at(320, 568), kRed)) << str(at(320, 568));
    EXPECT_TRUE(same(at(271, 539), kRed)) << "lower-left corner inside";
    EXPECT_TRUE(same(at(368, 596), kRed)) << "upper-right corner inside";
    for (auto p : {engine::Point(268, 568), engine::Point(372, 568), engine::Point(320, 536),
                   engine::Point(320, 600)}) {
        EXPECT_TRUE(same(at(p.x, p.y), Color4B{0, 0, 0, 255}))
            << p.x << "," << p.y << str(at(p.x, p.y));
    }
}

TEST_F(SdlRendererTest, HiddenChildIsNotDrawnAndZOrderDecidesOverlap) {
    show([](engine::Scene& s) {
        auto red = block(100, 100, kRed);
        red->setPosition(320, 568);
        auto hidden = block(20, 20, kGreen);
        hidden->setPosition(50, 50);  // the middle of its parent
        hidden->setVisible(false);
        red->addChild(hidden);
        s.addChild(red);

        // Added first but higher z: drawn on top.
        auto blue = block(60, 60, kBlue);
        blue->setPosition(100, 100);
        s.addChild(blue, 2);
        auto yellow = block(60, 60, kYellow);
        yellow->setPosition(120, 100);
        s.addChild(yellow, 1);
        // Below its parent: a negative z child draws before the parent.
        auto under = block(200, 20, kGreen);
        under->setPosition(30, 30);
        yellow->addChild(under, -1);
    });
    EXPECT_TRUE(same(at(320, 568), kRed)) << str(at(320, 568));
    EXPECT_TRUE(same(at(110, 100), kBlue)) << str(at(110, 100));
    EXPECT_TRUE(same(at(140, 100), kYellow)) << str(at(140, 100));
    EXPECT_TRUE(same(at(140, 101), kYellow)) << "the child under its parent stays hidden there";
    EXPECT_TRUE(same(at(180, 101), kGreen)) << "and shows where the parent does not reach";
}

TEST_F(SdlRendererTest, LabelsFollowTheirParentsVisibilityButNotItsOpacity) {
    if (!fontReady()) GTEST_SKIP() << "no system font to draw labels with";
    show([](engine::Scene& s) {
        auto hiddenParent = engine::Node::create();
        hiddenParent->setVisible(false);
        auto hiddenLabel = engine::LabelTTF::create("HIDDEN", "Arial", 60);
        hiddenLabel->setPosition(320, 900);
        hiddenParent->addChild(hiddenLabel);
        s.addChild(hiddenParent);

        // An item made invisible through opacity still shows its word.
        auto clear = block(300, 100, kWhite);
        clear->setOpacity(0);
        clear->setPosition(320, 300);
        auto word = engine::LabelTTF::create("WORD", "Arial", 60);
        word->setPosition(150, 50);
        clear->addChild(word);
        s.addChild(clear);
    });
    EXPECT_EQ(brightIn(engine::Rect(120, 850, 400, 100)), 0);
    int lit = brightIn(engine::Rect(170, 250, 300, 100));
    EXPECT_GT(lit, 300) << "the label's glyphs are drawn";
    EXPECT_LT(lit, 300 * 100 / 2) << "the parent's white block is not";
    EXPECT_TRUE(same(at(172, 252), Color4B{0, 0, 0, 255}));
}

// A label's colour is drawn into its text, given at creation or changed
// later; its opacity still fades it.
TEST_F(SdlRendererTest, LabelsShowTheirColour) {
    if (!fontReady()) GTEST_SKIP() << "no system font to draw labels with";
    const Color3B yellow{253, 253, 16}, magenta{225, 10, 113}, green{0, 255, 0};
    show([&](engine::Scene& s) {
        auto made = engine::LabelTTF::create("HIT", "Arial", 60, engine::Size(), {}, {}, yellow);
        made->setPosition(160, 900);
        s.addChild(made);
        auto changed = engine::LabelTTF::create("HIT", "Arial", 60);
        changed->setColor(green);
        changed->setColor(magenta);
        changed->setPosition(480, 900);
        s.addChild(changed);
        auto faded = engine::LabelTTF::create("HIT", "Arial", 60, engine::Size(), {}, {}, green);
        faded->setOpacity(128);
        faded->setPosition(160, 600);
        s.addChild(faded);
    });
    // The most inked pixel of each label is its colour.
    auto inkiest = [&](float cx, float cy) {
        Color4B best{0, 0, 0, 255};
        for (int y = int(cy) - 40; y < int(cy) + 40; ++y)
            for (int x = int(cx) - 80; x < int(cx) + 80; ++x) {
                Color4B c = at(float(x), float(y));
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        return best;
    };
    EXPECT_TRUE(same(inkiest(160, 900), Color4B{253, 253, 16, 255}, 3)) << str(inkiest(160, 900));
    EXPECT_TRUE(same(inkiest(480, 900), Color4B{225, 10, 113, 255}, 3)) << str(inkiest(480, 900));
    EXPECT_TRUE(same(inkiest(160, 600), Color4B{0, 128, 0, 255}, 3)) << str(inkiest(160, 600));
}

// An outline rings the glyphs in its dark colour and grows the label by twice
// its width; a label without one is drawn as before, and taking the outline
// away gives those very pixels back.
TEST_F(SdlRendererTest, OutlinedLabelsRingTheirGlyphsInTheDarkColour) {
    if (!fontReady()) GTEST_SKIP() << "no system font to draw labels with";
    const Color4B grey{128, 128, 128, 255}, ring{26, 26, 46, 255};
    engine::LabelTTF* outlined = nullptr;
    engine::LabelTTF* plain = nullptr;
    engine::LabelTTF* undone = nullptr;
    show([&](engine::Scene& s) {
        auto ground = block(640, 1136, grey);
        ground->setPosition(320, 568);
        s.addChild(ground);
        auto make = [&](float y) {
            auto l = engine::LabelTTF::create("WORD", "Arial", 60);
            l->setPosition(320, y);
            s.addChild(l);
            return l.get();
        };
        outlined = make(900);
        outlined->setOutline(3);
        plain = make(600);
        undone = make(300);
        undone->setOutline(3);
        undone->setOutline(0);
    });
    const engine::Size p = plain->getContentSize();
    EXPECT_EQ(outlined->getContentSize(), engine::Size(p.width + 6, p.height + 6));
    EXPECT_EQ(undone->getContentSize(), p);

    // Dark pixels of the ring, and how many of them touch a glyph's white
    // within the ring's width: all of them, when they ring the letters.
    auto isRing = [&](Color4B c) { return same(c, ring, 12); };
    auto isInk = [&](Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto count = [&](float cy, int& dark, int& nearInk) {
        dark = nearInk = 0;
        for (int y = int(cy) - 45; y < int(cy) + 45; ++y)
            for (int x = 160; x < 480; ++x) {
                if (!isRing(at(float(x), float(y)))) continue;
                ++dark;
                bool touches = false;
                for (int dy = -4; dy <= 4 && !touches; ++dy)
                    for (int dx = -4; dx <= 4 && !touches; ++dx)
                        touches = isInk(at(float(x + dx), float(y + dy)));
                nearInk += touches;
            }
    };
    int dark = 0, nearInk = 0;
    count(900, dark, nearInk);
    EXPECT_GT(dark, 400) << "the outline is drawn";
    EXPECT_GE(nearInk, dark * 95 / 100) << "and it lies around the letters";
    count(600, dark, nearInk);
    EXPECT_EQ(dark, 0) << "a label without an outline has none";
    for (int y = 560; y < 640; ++y)
        for (int x = 160; x < 480; ++x)
            ASSERT_TRUE(same(at(float(x), float(y)), at(float(x), float(y) - 300), 0))
                << "the outline taken away draws the plain label's pixels, at " << x << "," << y;
}

// On an output twice the design size the ring is drawn at the text's own
// pixel scale: twice as wide in pixels, so about four times the dark pixels,
// while the label keeps its design size.
TEST_F(SdlRendererTest, OutlinesFollowTheOutputsPixelScale) {
    if (!fontReady()) GTEST_SKIP() << "no system font to draw labels with";
    engine::Size sizes[2];
    int dark[2] = {0, 0};
    for (int scale = 1; scale <= 2; ++scale) {
        engine::RefPtr<engine::LabelTTF> label;
        app_.onLaunch = [&] {
            auto scene = engine::Scene::create();
            auto ground = block(640, 1136, Color4B{128, 128, 128, 255});
            ground->setPosition(320, 568);
            scene->addChild(ground);
            label = engine::LabelTTF::create("WORD", "Arial", 60);
            label->setOutline(3);
            label->setPosition(320, 568);
            scene->addChild(label);
            director().runWithScene(scene);
            return true;
        };
        engine::Headless h(640 * scale, 1136 * scale);
        ASSERT_TRUE(h.start(&app_));
        for (int y = (568 - 45) * scale; y < (568 + 45) * scale; ++y)
            for (int x = 160 * scale; x < 480 * scale; ++x)
                dark[scale - 1] += same(h.pixel(x, y), Color4B{26, 26, 46, 255}, 12);
        ASSERT_TRUE(label);
        sizes[scale - 1] = label->getContentSize();
        label.reset();
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_GT(dark[0], 400);
    EXPECT_GT(dark[1], dark[0] * 3) << dark[0] << " dark pixels at 1x, " << dark[1] << " at 2x";
}

TEST_F(SdlRendererTest, OpacityAndTintModulateTheTexture) {
    show([](engine::Scene& s) {
        auto half = block(40, 40, kWhite);
        half->setPosition(100, 100);
        half->setOpacity(128);
        s.addChild(half);
        auto tinted = block(40, 40, kWhite);
        tinted->setPosition(200, 100);
        tinted->setColor(Color3B{0, 255, 0});
        s.addChild(tinted);
    });
    EXPECT_TRUE(same(at(100, 100), Color4B{128, 128, 128, 255}, 3)) << str(at(100, 100));
    EXPECT_TRUE(same(at(200, 100), kGreen)) << str(at(200, 100));
}

// A 20 x 40 picture, red above blue, stored in the atlas turned clockwise (so
// the red half is on the right of a 40 x 20 block), drawn upright again; and
// the same upright picture turned by the node and mirrored by a negative scale.
TEST_F(SdlRendererTest, RotatedAtlasFramesAndTransformedSpritesDrawUpright) {
    auto atlas = tempDir() / "atlas.bmp";
    enginetest::writePatternBmp(atlas, 60, 40, [](int x, int y) {
        if (x < 40 && y < 20) return x < 20 ? Color3B{0, 0, 255} : Color3B{255, 0, 0};
        if (x >= 40) return y < 20 ? Color3B{255, 0, 0} : Color3B{0, 0, 255};  // upright copy
        return Color3B{0, 255, 0};
    });
    auto texture = engine::Texture::createFromFile(atlas.string());
    ASSERT_TRUE(texture);
    show([&](engine::Scene& s) {
        auto rotated = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 20, 40), true,
                                                   engine::Point(), engine::Size(20, 40));
        auto fromAtlas = engine::Sprite::createWithSpriteFrame(rotated);
        fromAtlas->setPosition(100, 500);
        s.addChild(fromAtlas);

        auto upright = engine::SpriteFrame::create(texture, engine::Rect(40, 0, 20, 40), false,
                                                   engine::Point(), engine::Size(20, 40));
        auto turned = engine::Sprite::createWithSpriteFrame(upright);
        turned->setPosition(300, 500);
        turned->setRotation(90);  // clockwise: the red top goes to the right
        s.addChild(turned);

        auto mirrored = engine::Sprite::createWithSpriteFrame(upright);
        mirrored->setPosition(500, 500);
        mirrored->setScaleY(-1);  // upside down: red at the bottom
        s.addChild(mirrored);
    });
    EXPECT_TRUE(same(at(100, 510), kRed, 8)) << str(at(100, 510));
    EXPECT_TRUE(same(at(100, 490), kBlue, 8)) << str(at(100, 490));
    EXPECT_TRUE(same(at(310, 500), kRed, 8)) << str(at(310, 500));
    EXPECT_TRUE(same(at(290, 500), kBlue, 8)) << str(at(290, 500));
    EXPECT_TRUE(same(at(500, 490), kRed, 8)) << str(at(500, 490));
    EXPECT_TRUE(same(at(500, 510), kBlue, 8)) << str(at(500, 510));
}

// A small picture scaled far past every edge of the output (as the logo's
// flash is) shows the part of it that lands on the output, at the right place,
// both drawn over what is below and replacing it.
TEST_F(SdlRendererTest, PicturesScaledPastEveryEdgeShowTheirPartOnTheOutput) {
    auto picture = tempDir() / "quadrants.bmp";
    // Quadrants of 32 pixels, so the linear filter blends only the 25 output
    // pixels on each side of a seam.
    enginetest::writePatternBmp(picture, 64, 64, [](int x, int y) {
        if (y < 32) return x < 32 ? Color3B{255, 0, 0} : Color3B{0, 255, 0};
        return x < 32 ? Color3B{0, 0, 255} : Color3B{255, 255, 0};
    });
    auto texture = engine::Texture::createFromFile(picture.string());
    ASSERT_TRUE(texture);
    struct Case {
        const char* name;
        float x, y;  // where the quadrants meet
        std::uint8_t opacity;
    };
    engine::Scene* scene = nullptr;
    show([&](engine::Scene& s) { scene = &s; });
    ASSERT_NE(scene, nullptr);
    for (const Case& c :
         {Case{"centred, replacing", 320, 568, 255}, Case{"off centre, replacing", 100, 900, 255},
          Case{"off centre, blended", 500, 200, 254}}) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        auto big = engine::Sprite::createWithTexture(texture);
        big->setPosition(c.x, c.y);
        big->setScale(50);  // 3200 x 3200: past every edge
        big->setOpacity(c.opacity);
        scene->addChild(big);
        headless_.frames(1);
        const int tol = c.opacity == 255 ? 8 : 10;
        EXPECT_TRUE(same(at(c.x - 40, c.y + 40), kRed, tol)) << str(at(c.x - 40, c.y + 40));
        EXPECT_TRUE(same(at(c.x + 40, c.y + 40), kGreen, tol)) << str(at(c.x + 40, c.y + 40));
        EXPECT_TRUE(same(at(c.x - 40, c.y - 40), kBlue, tol)) << str(at(c.x - 40, c.y - 40));
        EXPECT_TRUE(same(at(c.x + 40, c.y - 40), kYellow, tol)) << str(at(c.x + 40, c.y - 40));
        // The output's corners show the quadrant they lie in.
        EXPECT_TRUE(same(at(1, 1135), c.x > 1 && c.y < 1135 ? kRed : kGreen, tol));
        EXPECT_TRUE(same(at(639, 1), c.x < 639 && c.y > 1 ? kYellow : kBlue, tol));
    }
}

// Any output size shows the whole canvas, stretched in each direction on its own.
TEST_F(SdlRendererTest, OtherOutputSizesStretchTheCanvasToFit) {
    const struct { int w, h; } sizes[] = {{320, 568}, {1280, 1136}, {450, 1000}};
    for (auto size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        app_.onLaunch = [&] {
            auto scene = engine::Scene::create();
            auto corner = block(64, 112, kRed);  // the canvas' top-right tenth
            corner->setPosition(640 - 32, 1136 - 56);
            scene->addChild(corner);
            auto turned = block(64, 112, kBlue);  // the general quad path
            turned->setPosition(160, 284);
            turned->setRotation(180);
            scene->addChild(turned);
            director().runWithScene(scene);
            return true;
        };
        engine::Headless h(size.w, size.h);
        ASSERT_TRUE(h.start(&app_));
        ASSERT_EQ(h.pixelsWide(), size.w);
        // Surface pixel of a fraction of the canvas (fx right, fy down).
        auto px = [&](float fx, float fy) { return h.pixel(int(fx * size.w), int(fy * size.h)); };
        EXPECT_TRUE(same(px(0.95f, 0.05f), kRed)) << str(px(0.95f, 0.05f));
        EXPECT_TRUE(same(px(0.99f, 0.01f), kRed));
        EXPECT_TRUE(same(px(0.88f, 0.05f), Color4B{0, 0, 0, 255}));
        EXPECT_TRUE(same(px(0.95f, 0.12f), Color4B{0, 0, 0, 255}));
        EXPECT_TRUE(same(px(0.25f, 0.75f), kBlue)) << str(px(0.25f, 0.75f));
        EXPECT_TRUE(same(px(0.25f, 0.66f), Color4B{0, 0, 0, 255}));
        // A window-pixel touch lands on the same design point.
        engine::Point p = director().convertToGL(engine::Point(0.95f * size.w, 0.05f * size.h));
        EXPECT_NEAR(p.x, 608, 1);
        EXPECT_NEAR(p.y, 1079.2, 1);
    }
}

// A scaled picture is filtered linearly, as in the window, whatever the
// process-wide scale hint (or SDL_RENDER_SCALE_QUALITY) says.
TEST_F(SdlRendererTest, ScaledPicturesAreFilteredTheSameWhateverTheScaleHint) {
    auto picture = tempDir() / "halves.bmp";
    enginetest::writePatternBmp(picture, 2, 1, [](int x, int) {
        return x == 0 ? Color3B{0, 0, 0} : Color3B{255, 255, 255};
    });
    const char* held = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const std::string saved = held ? held : "";
    std::vector<std::vector<int>> rows;
    for (const char* hint : {"nearest", "linear", "0"}) {
        SCOPED_TRACE(hint);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, hint);
        app_.onLaunch = [&] {
            auto scene = engine::Scene::create();
            auto wide = engine::Sprite::create(picture.string());
            wide->setPosition(320, 568);
            wide->setScale(40);  // 80 x 40
            scene->addChild(wide);
            director().runWithScene(scene);
            return true;
        };
        engine::Headless h;
        ASSERT_TRUE(h.start(&app_));
        std::vector<int> row;
        int between = 0;
        for (int x = 282; x < 358; ++x) {
            const Color4B c = h.pixel(x, 1136 - 568);
            row.push_back(c.r);
            if (c.r > 20 && c.r < 235) ++between;
        }
        EXPECT_GE(between, 4) << "the seam between the halves is blended";
        rows.push_back(row);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, saved.empty() ? nullptr : saved.c_str());
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
}

TEST_F(SdlRendererTest, ScreenshotWritesAReadablePng) {
    show([](engine::Scene& s) {
        auto red = block(640, 1136, kRed);
        red->setPosition(320, 568);
        s.addChild(red);
    });
    std::string path = (tempDir() / "shot.png").string();
    ASSERT_TRUE(headless_.screenshot(path));
    auto back = engine::Texture::createFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelsWide(), 640);
    EXPECT_EQ(back->pixelsHigh(), 1136);
    EXPECT_FALSE(headless_.screenshot((tempDir() / "no" / "such" / "dir.png").string()));
    EXPECT_EQ(logCount("cannot write screenshot"), 1);
}

}  // namespace

// On an output larger than the design size a scaled picture that blends is
// drawn from a copy scaled once; it must look exactly as SDL's own scaled
// blend of the same part into the same place, frame after frame.
TEST_F(SdlRendererTest, ScaledPicturesOnALargerOutputMatchSdlsOwn) {
    auto picture = tempDir() / "pattern.bmp";
    enginetest::writePatternBmp(picture, 8, 8, [](int x, int y) {
        return Color3B{std::uint8_t(x * 30), std::uint8_t(y * 30), std::uint8_t(200 - x * y * 3)};
    });
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Blended at an opacity, and opaque (copied over what is under it).
    for (const std::uint8_t opacity : {std::uint8_t(200), std::uint8_t(255)}) {
        SCOPED_TRACE("opacity " + std::to_string(opacity));
        RefPtr<engine::Sprite> sprite;
        app_.onLaunch = [&] {
            auto scene = engine::Scene::create();
            scene->addChild(block(640, 1136, Color4B{40, 80, 120, 255}));
            scene->getChildren()[0]->setPosition(320, 568);
            sprite = engine::Sprite::create(picture.string());
            sprite->setPosition(100, 100);  // 88..112 in design units: 176..224 in pixels
            sprite->setScale(3);
            sprite->setOpacity(opacity);
            scene->addChild(sprite);
            director().runWithScene(scene);
            return true;
        };
        engine::Headless h(1280, 2272);
        ASSERT_TRUE(h.start(&app_));

        // The same with plain SDL: the background, then the picture drawn.
        SDL_Surface* loaded = SDL_LoadBMP(picture.string().c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, 1280, 2272, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* plain = SDL_CreateSoftwareRenderer(out);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(plain, argb);
        SDL_FreeSurface(argb);
        ASSERT_NE(texture, nullptr);
        SDL_SetRenderDrawColor(plain, 40, 80, 120, 255);
        SDL_RenderClear(plain);
        SDL_SetTextureBlendMode(texture, opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, opacity);
        const SDL_FRect to{176, 2048, 48, 48};
        SDL_RenderCopyF(plain, texture, nullptr, &to);
        SDL_RenderPresent(plain);

        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            h.frames(1);
            int differ = 0;
            // The picture with a margin of the stretched background round it.
            for (int y = 2040; y < 2104; ++y)
                for (int x = 168; x < 232; ++x) {
                    Uint32 value = 0;
                    SDL_memcpy(
                        &value,
                        static_cast<const unsigned char*>(out->pixels) + y * out->pitch + x * 4, 4);
                    Uint8 r, g, b;
                    SDL_GetRGB(value, out->format, &r, &g, &b);
                    const Color4B c = h.pixel(x, y);
                    if (c.r != r || c.g != g || c.b != b) {
                        if (differ < 3)
                            ADD_FAILURE() << x << "," << y << ": " << str(c) << " against "
                                          << int(r) << "," << int(g) << "," << int(b);
                        ++differ;
                    }
                }
            EXPECT_EQ(differ, 0);
        }
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(plain);
        SDL_FreeSurface(out);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

// A solid colour is laid straight onto the offscreen output; it must give the
// pixels a picture of that colour gives through SDL's own blit, over every
// kind of pixel beneath, wherever it lands and at any output size.
TEST_F(SdlRendererTest, SolidColoursGiveThePixelsOfAPictureOfTheirColour) {
    const std::string busy = writeBmpWith("busy.bmp", 640, 1136, [](int x, int y) {
        return Color3B{std::uint8_t(x * 7 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y)};
    });
    const struct {
        const char* what;
        Color4B colour;
        engine::Size size;
        engine::Point at;
    } cases[] = {
        {"the windows' dim over the whole screen", {26, 26, 46, 153}, {640, 1136}, {320, 568}},
        {"nearly clear", {255, 255, 255, 1}, {200, 100}, {320, 568}},
        {"nearly opaque", {0, 0, 0, 254}, {200, 100}, {320, 568}},
        {"half, at a fraction of a pixel", {200, 10, 90, 128}, {121, 81}, {100.5f, 200.25f}},
        {"past the top left corner", {90, 250, 10, 77}, {120, 80}, {30.7f, 1120.4f}},
        {"past the bottom right corner", {90, 250, 10, 200}, {120, 80}, {610.2f, 10.6f}},
        {"opaque", {10, 200, 30, 255}, {150, 50}, {400.5f, 700.5f}},
        {"clear", {10, 200, 30, 0}, {150, 50}, {400, 700}},
    };
    const struct { int w, h; } outputs[] = {{640, 1136}, {960, 1704}, {480, 852}};
    int made = 0;
    for (const auto& out : outputs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(out.w) + "x" +
                         std::to_string(out.h));
            // The same scene twice: the colour as a solid, then as a picture file.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
                0, int(c.size.width), int(c.size.height), 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(surface, nullptr);
            SDL_FillRect(
                surface, nullptr,
                SDL_MapRGBA(surface->format, c.colour.r, c.colour.g, c.colour.b, c.colour.a));
            // A file of its own each time: the cache keeps pictures by path.
            const std::string picture =
                (tempDir() / ("colour-" + std::to_string(++made) + ".png")).string();
            ASSERT_EQ(IMG_SavePNG(surface, picture.c_str()), 0);
            SDL_FreeSurface(surface);
            std::vector<std::vector<Color4B>> frames;
            RefPtr<engine::Texture> solidTexture;
            for (const bool solid : {true, false}) {
                engine::Headless h(out.w, out.h);
                ASSERT_TRUE(startOver(
                    h, [&] { return engine::Sprite::create(busy); },
                    [&] {
                        if (solid)
                            solidTexture = engine::Texture::createSolid(
                                int(c.size.width), int(c.size.height), c.colour);
                        auto over = solid ? engine::Sprite::createWithTexture(solidTexture)
                                          : engine::Sprite::create(picture);
                        over->setPosition(c.at);
                        return over;
                    }));
                h.render();
                // Laid onto the output: never a picture of its own.
                if (solid) {
                    EXPECT_TRUE(solidTexture->impl().uploaded.empty());
                }
                std::vector<Color4B> pixels;
                pixels.reserve(std::size_t(out.w) * std::size_t(out.h));
                for (int y = 0; y < out.h; ++y)
                    for (int x = 0; x < out.w; ++x) pixels.push_back(h.pixel(x, y));
                frames.push_back(std::move(pixels));
            }
            const auto exact = [](Color4B a, Color4B b) {
                return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
            };
            int differ = 0;
            for (std::size_t i = 0; i < frames[0].size(); ++i)
                if (!exact(frames[0][i], frames[1][i]) && differ++ < 3)
                    ADD_FAILURE() << "pixel " << i % std::size_t(out.w) << ","
                                  << i / std::size_t(out.w) << ": " << str(frames[0][i])
                                  << " against " << str(frames[1][i]);
            EXPECT_EQ(differ, 0);
        }
    }
}

// Pictures that blend are drawn 1:1 onto the offscreen output by the engine
// itself; the pixels must be SDL's blit's, for every alpha over every kind of
// pixel beneath, wherever the picture lands, clipped or whole, at full
// opacity and faded (SDL blends those another way); and scaled, as SDL's
// software renderer stretches a picture and blends the stretch.
TEST_F(SdlRendererTest, PicturesBlendPixelForPixelAsSdlBlitsThem) {
    ASSERT_TRUE(engine::pictureBlendMatchesSdl()) << "this SDL blends otherwise: SDL draws all";
    ASSERT_TRUE(engine::stretchMatchesSdl()) << "this SDL stretches otherwise: SDL draws all";
    const std::string busy = writeBmpWith("busy.bmp", 640, 1136, [](int x, int y) {
        return Color3B{std::uint8_t(x * 7 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y)};
    });
    // Every alpha along a row (shifted from row to row, so that no edge is
    // see-through: the renderer narrows a blit to a picture's visible part,
    // which scaled would sample differently from SDL's), the colours
    // changing down the picture.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                      y * surface->pitch)[x] =
                SDL_MapRGBA(surface->format, Uint8(y * 4), Uint8(255 - x), Uint8(x * y),
                            Uint8(x + y * 5));
    const std::string picture = (tempDir() / "alphas.png").string();
    ASSERT_EQ(IMG_SavePNG(surface, picture.c_str()), 0);
    SDL_FreeSurface(surface);
    // At 1:1 everywhere, clipped at each edge; scaled (SDL stretches, then
    // blends) inside the screen. (Scaled across an edge, the renderer hands
    // SDL only the part on the screen, which SDL samples a little
    // differently from the whole.)
    struct Case {
        engine::Point at;
        float scale;
        std::uint8_t opacity;
        bool uploadedFirst;
    };
    std::vector<Case> cases;
    for (const std::uint8_t opacity : {255, 150})
        for (const bool uploadedFirst : {false, true}) {
            for (const engine::Point at : {engine::Point(320, 568), engine::Point(100.5f, 200.25f),
                                           engine::Point(20, 1120), engine::Point(630, 10)})
                cases.push_back({at, 1, opacity, uploadedFirst});
            for (const float scale : {0.82f, 1.37f})
                for (const engine::Point at :
                     {engine::Point(320.3f, 568.6f), engine::Point(200.5f, 300.25f)})
                    cases.push_back({at, scale, opacity, uploadedFirst});
        }
    for (const Case& c : cases) {
        const engine::Point at = c.at;
        const std::uint8_t opacity = c.opacity;
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y) + ", scale " +
                     std::to_string(c.scale) + ", opacity " + std::to_string(opacity) +
                     (c.uploadedFirst ? ", from its uploaded copy" : ", from its decoded pixels"));
        engine::Headless h;
        engine::Sprite* shown = startOver(
            h, [&] { return engine::Sprite::create(busy); },
            [&] {
                auto over = engine::Sprite::create(picture);
                over->setPosition(at);
                over->setOpacity(opacity);
                over->setScale(c.scale);
                return over;
            });
        ASSERT_NE(shown, nullptr);
        if (c.uploadedFirst) {
            // Drawn tinted once, SDL draws it from an uploaded copy.
            shown->setColor(Color3B{200, 200, 200});
            h.render();
            shown->setColor(Color3B{255, 255, 255});
            h.frames(1);
        }
        h.render();

        // The same with plain SDL.
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* plain = SDL_CreateSoftwareRenderer(out);
        auto texture = [&](const std::string& file) {
            SDL_Surface* loaded = IMG_Load(file.c_str());
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
            SDL_Texture* t = SDL_CreateTextureFromSurface(plain, argb);
            SDL_FreeSurface(argb);
            return t;
        };
        SDL_Texture* back = texture(busy);
        SDL_Texture* front = texture(picture);
        ASSERT_TRUE(back != nullptr && front != nullptr);
        SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(plain, back, nullptr, nullptr);
        SDL_SetTextureBlendMode(front, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(front, opacity);
        SDL_SetTextureScaleMode(front, SDL_ScaleModeLinear);  // as the engine's pictures
        const SDL_FRect to{at.x - 128 * c.scale, 1136 - at.y - 32 * c.scale, 256 * c.scale,
                           64 * c.scale};
        SDL_RenderCopyF(plain, front, nullptr, &to);
        SDL_RenderPresent(plain);
        int differ = 0;
        for (int y = 0; y < 1136; ++y)
            for (int x = 0; x < 640; ++x) {
                Uint32 value = 0;
                SDL_memcpy(&value, static_cast<const Uint8*>(out->pixels) + y * out->pitch + x * 4,
                           4);
                Color4B want;
                SDL_GetRGBA(value, out->format, &want.r, &want.g, &want.b, &want.a);
                const Color4B got = h.pixel(x, y);
                if ((got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a) &&
                    differ++ < 3)
                    ADD_FAILURE() << x << "," << y << ": " << str(got) << " against " << str(want);
            }
        EXPECT_EQ(differ, 0);
        SDL_DestroyTexture(back);
        SDL_DestroyTexture(front);
        SDL_DestroyRenderer(plain);
        SDL_FreeSurface(out);
    }
}

// A turned picture is drawn by the engine itself on the offscreen output; it
// must look as SDL's triangles draw it: the same pixels but for its edges.
TEST_F(SdlRendererTest, TurnedPicturesLookAsSdlDrawsThem) {
    const std::string picture = writeBmpWith("rays.bmp", 100, 60, [](int x, int y) {
        return Color3B{std::uint8_t(x * 2), std::uint8_t(y * 4),
                       std::uint8_t((x / 10 + y / 10) % 2 * 200)};
    });
    // Drawn from the decoded pixels, or (uploaded) from the copy SDL holds
    // once the picture was drawn upright and scaled.
    const struct {
        float rotation, scale;
        std::uint8_t opacity;
        bool uploaded;
    } cases[] = {{30, 1, 255, false},   {-75, 1.5f, 255, false}, {180, 0.7f, 160, false},
                 {5, 2, 90, false},     {5, 2, 255, false},      {5, 1, 90, false},
                 {0.5f, 2, 255, false}, {30, 1, 255, true},      {180, 0.7f, 160, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) +
                     (c.uploaded ? ", from its uploaded copy" : ""));
        engine::Headless h;
        engine::Sprite* shown = startOver(
            h,
            [] {
                return block(640, 1136, Color4B{40, 80, 120, 255});
            },
            [&] {
                auto over = engine::Sprite::create(picture);
                over->setPosition(300, 500);
                over->setRotation(c.rotation);
                over->setScale(c.scale);
                over->setOpacity(c.opacity);
                return over;
            });
        ASSERT_NE(shown, nullptr);
        if (c.uploaded) {
            shown->setRotation(0);
            h.render();
            shown->setRotation(c.rotation);
            h.frames(1);
        }
        h.render();
        // Plain SDL: the same corners through SDL_RenderGeometry.
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* plain = SDL_CreateSoftwareRenderer(out);
        SDL_Surface* loaded = SDL_LoadBMP(picture.c_str());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(plain, argb);
        SDL_FreeSurface(argb);
        SDL_SetRenderDrawColor(plain, 40, 80, 120, 255);
        SDL_RenderClear(plain);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const engine::AffineTransform m = shown->getNodeToWorldTransform();
        const engine::Point corners[4] = {{0, 60}, {100, 60}, {100, 0}, {0, 0}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const engine::Point p = m.apply(corners[i]);
            v[i].position = SDL_FPoint{p.x, 1136 - p.y};
            v[i].color = SDL_Color{255, 255, 255, c.opacity};
            v[i].tex_coord = SDL_FPoint{uv[i][0], uv[i][1]};
        }
        const int tri[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(plain, texture, v, 4, tri, 6);
        SDL_RenderPresent(plain);
        auto sdlPixel = [&](int x, int y) {
            Uint32 value = 0;
            x = std::clamp(x, 0, 639);
            y = std::clamp(y, 0, 1135);
            SDL_memcpy(&value, static_cast<const Uint8*>(out->pixels) + y * out->pitch + x * 4, 4);
            Color4B pixel;
            SDL_GetRGBA(value, out->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
            return pixel;
        };
        // A pixel looks right when SDL drew its colour there or one pixel
        // beside it (the two sample and cover edges a little differently).
        int drawn = 0, far = 0;
        for (int y = 0; y < 1136; ++y)
            for (int x = 0; x < 640; ++x) {
                const Color4B want = sdlPixel(x, y), got = h.pixel(x, y);
                if (want.r == 40 && want.g == 80 && want.b == 120 && got.r == 40 && got.g == 80 &&
                    got.b == 120)
                    continue;  // the background on both
                ++drawn;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = same(got, sdlPixel(x + dx, y + dy), 12);
                if (!near) ++far;
            }
        EXPECT_GT(drawn, 1000);
        EXPECT_LT(far, drawn / 100) << far << " of " << drawn;
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(plain);
        SDL_FreeSurface(out);
    }
}

// A picture whose only copy another renderer holds (uploaded there first,
// its decoded pixels handed over) is still drawn: this renderer uploads its own.
TEST_F(SdlRendererTest, APictureHeldByAnotherRendererIsStillDrawn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 200));
    const std::string picture = (tempDir() / "held.png").string();
    ASSERT_EQ(IMG_SavePNG(surface, picture.c_str()), 0);
    SDL_FreeSurface(surface);
    engine::Headless h;
    engine::Sprite* shown = startOver(
        h,
        [] {
            return block(640, 1136, Color4B{0, 0, 255, 255});
        },
        [&] {
            auto over = engine::Sprite::create(picture);
            over->setPosition(320, 568);
            return over;
        });
    ASSERT_NE(shown, nullptr);
    SDL_Surface* elsewhere =
        SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* other = SDL_CreateSoftwareRenderer(elsewhere);
    ASSERT_NE(shown->getTexture()->impl().textureFor(other), nullptr);
    h.render();
    const Color4B c = h.pixel(320, 568);
    EXPECT_GT(c.r, 150) << str(c);
    EXPECT_LT(c.b, 100) << str(c);
    engine::Texture::Impl::forgetRenderer(other);  // SDL frees its textures
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(elsewhere);
}
