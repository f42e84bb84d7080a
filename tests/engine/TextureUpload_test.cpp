// How textures reach the renderer: opaque pictures drawn without blending and
// without a clear under a full-screen one, one copy of the pixels made again
// from the source after a lost renderer, and text drawn at the output's scale.

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"
#include "TextureImpl.h"

#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::Texture;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

using enginetest::same;
using enginetest::str;

class TextureUploadTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        searchResourcesInTempDir();
    }

    // A PNG of w x h pixels of `c`, the pixel (0, 0) given `cornerAlpha`.
    std::string writePng(const std::string& name, int w, int h, Color4B c,
                         std::uint8_t cornerAlpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        SDL_Rect corner{0, 0, 1, 1};
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, c.r, c.g, c.b, cornerAlpha));
        const std::string path = (tempDir() / name).string();
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }

    // Launches a scene built by `build` in `headless` and runs one frame.
    void show(engine::Headless& headless, const std::function<void(engine::Scene&)>& build) {
        app_.onLaunch = [&]() {
            auto scene = engine::Scene::create();
            build(*scene);
            director().runWithScene(scene);
            return true;
        };
        ASSERT_TRUE(headless.start(&app_));
        headless.frames(1);
    }

    std::vector<Color4B> pixels(engine::Headless& h, int step = 16) {
        h.render();
        std::vector<Color4B> out;
        for (int y = 0; y < h.pixelsHigh(); y += step) {
            for (int x = 0; x < h.pixelsWide(); x += step) out.push_back(h.pixel(x, y));
        }
        return out;
    }

    enginetest::TestApp app_;
};

TEST_F(TextureUploadTest, PicturesWithoutSeeThroughPixelsAreOpaque) {
    const struct {
        const char* what;
        std::function<RefPtr<Texture>()> make;
        bool opaque;
    } cases[] = {
        {"a BMP has no alpha",
         [&] { return Texture::createFromFile(writeBmp("a.bmp", 8, 8, 10, 20, 30)); }, true},
        {"a PNG whose pixels are all solid",
         [&] { return Texture::createFromFile(writePng("solid.png", 8, 8, kRed, 255)); }, true},
        {"one pixel of 254 is enough to blend",
         [&] { return Texture::createFromFile(writePng("corner.png", 8, 8, kRed, 254)); }, false},
        {"a clear pixel",
         [&] { return Texture::createFromFile(writePng("hole.png", 8, 8, kRed, 0)); }, false},
        {"a solid colour", [] { return Texture::createSolid(4, 4, kRed); }, true},
        {"a translucent colour",
         [] {
             return Texture::createSolid(4, 4, {255, 0, 0, 200});
         },
         false},
    };
    for (const auto& c : cases) {
        RefPtr<Texture> t = c.make();
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t->isOpaque(), c.opaque) << c.what;
    }
}

// Only a picture's visible part is blitted; it must land where the whole
// picture would have put it, scaled or cut from an atlas.
TEST_F(TextureUploadTest, SeeThroughMarginsAreSkippedWithoutMovingThePicture) {
    // 40 x 40, clear but for a red 10 x 10 square at x 20..29, y 5..14 from
    // the top left.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 255, 0));
    SDL_Rect square{20, 5, 10, 10};
    SDL_FillRect(surface, &square, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    const std::string path = (tempDir() / "margins.png").string();
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    RefPtr<Texture> picture = Texture::createFromFile(path);
    ASSERT_TRUE(picture);
    RefPtr<Texture> clear = Texture::createSolid(8, 8, {255, 255, 255, 0});

    engine::Headless h;
    show(h, [&](engine::Scene& s) {
        auto plain = engine::Sprite::createWithTexture(picture);  // x 80..120, y 480..520
        plain->setPosition(100, 500);
        s.addChild(plain);
        auto doubled = engine::Sprite::createWithTexture(picture);  // x 260..340, y 460..540
        doubled->setPosition(300, 500);
        doubled->setScale(2);
        s.addChild(doubled);
        // Columns 24..39 as a frame: 16 wide at x 492..508, red at 492..498.
        auto part = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
            picture, engine::Rect(24, 0, 16, 40), false, engine::Point(), engine::Size(16, 40)));
        part->setPosition(500, 500);
        s.addChild(part);
        auto nothing = engine::Sprite::createWithTexture(clear);
        nothing->setPosition(320, 200);
        s.addChild(nothing);
    });
    h.render();
    auto px = [&](float x, float y) { return h.pixel(int(x), int(1136 - y)); };
    const struct {
        float x, y;
        Color4B colour;
    } cases[] = {
        {101, 514, kRed},   {109, 506, kRed},   {98, 510, kBlack},  {111, 510, kBlack},
        {105, 516, kBlack}, {105, 504, kBlack}, {301, 529, kRed},   {319, 511, kRed},
        {298, 520, kBlack}, {322, 520, kBlack}, {310, 532, kBlack}, {310, 508, kBlack},
        {493, 510, kRed},   {497, 510, kRed},   {499, 510, kBlack}, {495, 503, kBlack},
        {320, 200, kBlack},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same(px(c.x, c.y), c.colour)) << c.x << "," << c.y << " " << str(px(c.x, c.y));
}

// An opaque full-screen picture skips the clear under it; whatever does not
// cover the screen still gets a black frame under it, and a fading opaque
// picture blends with that black rather than with the frame before.
TEST_F(TextureUploadTest, TheFrameStartsBlackUnlessAnOpaquePictureCoversIt) {
    engine::Headless h;
    engine::Sprite* back = nullptr;
    engine::Sprite* small = nullptr;
    show(h, [&](engine::Scene& s) {
        auto full = engine::Sprite::create(writeBmp("back.bmp", 640, 1136, 255, 0, 0));
        full->setPosition(320, 568);
        back = full.get();
        s.addChild(full);
        auto block = engine::Sprite::create(writeBmp("block.bmp", 40, 40, 0, 0, 255));
        block->setPosition(20, 1116);  // the top-left corner of the surface
        small = block.get();
        s.addChild(block, 1);
    });
    const struct {
        const char* what;
        bool backShown;
        std::uint8_t backOpacity;
        float smallX;  // the blue block's x, so it leaves its old place
        Color4B middle, corner;
    } frames[] = {
        {"opaque background under a block", true, 255, 20, kRed, {0, 0, 255, 255}},
        {"the block moved away", true, 255, 200, kRed, kRed},
        {"a fading background blends with black",
         true,
         128,
         200,
         {128, 0, 0, 255},
         {128, 0, 0, 255}},
        {"no background: black", false, 255, 200, kBlack, kBlack},
    };
    for (const auto& f : frames) {
        back->setVisible(f.backShown);
        back->setOpacity(f.backOpacity);
        small->setPositionX(f.smallX);
        h.render();
        EXPECT_TRUE(same(h.pixel(320, 900), f.middle)) << f.what << str(h.pixel(320, 900));
        EXPECT_TRUE(same(h.pixel(5, 5), f.corner)) << f.what << str(h.pixel(5, 5));
    }
}

// After reloadAll every texture is made again from its source: the picture
// read from its file, the label's text rendered again. The screen is the same,
// and a picture whose file is gone says so (its pixels were not kept).
TEST_F(TextureUploadTest, ReloadAfterDropDrawsTheSamePixelsFromTheSources) {
    const bool font = enginetest::installTestFont(tempDir());
    const std::string atlas = (tempDir() / "pattern.bmp").string();
    enginetest::writePatternBmp(atlas, 200, 120, [](int x, int y) {
        return Color3B{std::uint8_t(x), std::uint8_t(y * 2), std::uint8_t((x + y) % 256)};
    });
    const std::string gone = writeBmp("gone.bmp", 50, 50, 0, 255, 0);
    engine::Headless h;
    show(h, [&](engine::Scene& s) {
        auto picture = engine::Sprite::create("pattern.bmp");
        picture->setPosition(320, 568);
        picture->setRotation(30);  // the general quad path too
        s.addChild(picture);
        auto plain = engine::Sprite::create("pattern.bmp");
        plain->setPosition(320, 200);
        s.addChild(plain);
        auto green = engine::Sprite::create("gone.bmp");
        green->setPosition(100, 100);
        // Tinted, it is drawn by SDL from an uploaded copy, which holds its
        // only pixels (one drawn from its decoded pixels keeps them).
        green->setColor(Color3B{255, 255, 254});
        s.addChild(green);
        if (font) {
            auto label = engine::LabelTTF::create("Reloaded", "Arial", 48);
            label->setPosition(320, 900);
            s.addChild(label);
        }
    });
    const std::vector<Color4B> before = pixels(h, 4);
    for (int round = 0; round < 2; ++round) {
        engine::TextureCache::getInstance().reloadAll();
        const std::vector<Color4B> after = pixels(h, 4);
        ASSERT_EQ(after.size(), before.size());
        int differ = 0;
        for (std::size_t i = 0; i < after.size(); ++i) differ += !same(after[i], before[i], 0);
        EXPECT_EQ(differ, 0) << "round " << round;
    }
    EXPECT_EQ(logCount("cannot"), 0);

    std::filesystem::remove(gone);
    engine::TextureCache::getInstance().reloadAll();
    h.render();
    EXPECT_EQ(logCount("cannot read picture: " + gone), 1);
    EXPECT_TRUE(same(h.pixel(100, 1136 - 100), kBlack)) << "the lost picture draws nothing";
    EXPECT_TRUE(same(h.pixel(320, 1136 - 200), before[(1136 - 200) / 4 * 160 + 320 / 4], 0))
        << "the rest still draws";
}

// On an output twice the design size a label's texture has twice the pixels,
// while its content size, the layout the screens use, stays the same.
TEST_F(TextureUploadTest, TextIsDrawnAtTheOutputsPixelScale) {
    if (!enginetest::installTestFont(tempDir())) GTEST_SKIP() << "no system font";
    const struct {
        const char* text;
        engine::Size box;
    } labels[] = {{"Sharp words", {}}, {"a boxed line that wraps in its box", {200, 0}}};
    for (const auto& l : labels) {
        engine::Size designSize[2];
        int pixelsWide[2] = {0, 0};
        int pixelsHigh[2] = {0, 0};
        const int scales[2] = {1, 2};
        for (int i = 0; i < 2; ++i) {
            engine::Headless h(640 * scales[i], 1136 * scales[i]);
            engine::LabelTTF* label = nullptr;
            show(h, [&](engine::Scene& s) {
                auto made = engine::LabelTTF::create(l.text, "Arial", 30, l.box);
                made->setPosition(320, 568);
                label = made.get();
                s.addChild(made);
            });
            ASSERT_TRUE(label->getTexture()) << l.text;
            designSize[i] = label->getContentSize();
            pixelsWide[i] = label->getTexture()->pixelsWide();
            pixelsHigh[i] = label->getTexture()->pixelsHigh();
        }
        EXPECT_EQ(designSize[1], designSize[0]) << l.text;
        EXPECT_EQ(pixelsWide[1], 2 * pixelsWide[0]) << l.text;
        EXPECT_EQ(pixelsHigh[1], 2 * pixelsHigh[0]) << l.text;
    }
}

// A label keeps and uploads only the part of its box around its glyphs. Drawn
// upright (one blit of that part) and turned half round (texture coordinates
// over the whole box), the glyphs land where the box puts them: the turned
// label's lit pixels are the upright one's turned about the label's centre.
TEST_F(TextureUploadTest, LabelsHoldOnlyTheirGlyphsAndDrawThemWhereTheBoxPutsThem) {
    if (!enginetest::installTestFont(tempDir())) GTEST_SKIP() << "no system font";
    const struct {
        const char* text;
        engine::TextHAlign h;
        engine::TextVAlign v;
        float outline;
    } labels[] = {
        {"Tight", engine::TextHAlign::Center, engine::TextVAlign::Center, 3.f},
        {"two lines of text at the top left", engine::TextHAlign::Left, engine::TextVAlign::Top,
         0.f},
        {"ringed lines at the bottom right", engine::TextHAlign::Right, engine::TextVAlign::Bottom,
         2.f},
    };
    const Color3B white{255, 255, 255};
    for (const auto& l : labels) {
        engine::Headless h;
        engine::LabelTTF* upright = nullptr;
        show(h, [&](engine::Scene& s) {
            for (int i = 0; i < 2; ++i) {
                auto made = engine::LabelTTF::create(l.text, "Arial", 36, engine::Size(300, 150),
                                                     l.h, l.v, white, l.outline);
                made->setPosition(320, i == 0 ? 800 : 300);
                if (i == 1) made->setRotation(180);
                if (i == 0) upright = made.get();
                s.addChild(made);
            }
        });
        ASSERT_TRUE(upright && upright->getTexture()) << l.text;
        // The box, and the ring round it.
        EXPECT_EQ(upright->getContentSize(), engine::Size(300 + 2 * l.outline, 150 + 2 * l.outline))
            << l.text;
        h.render();
        // The lit pixels of the upper (upright) and lower (turned) halves.
        SDL_Rect lit[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
        for (int y = 0; y < 1136; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (same(h.pixel(x, y), kBlack, 0)) continue;
                SDL_Rect& r = lit[y < 568 ? 0 : 1];
                const SDL_Rect p{x, y, 1, 1};
                if (r.w == 0)
                    r = p;
                else
                    SDL_UnionRect(&r, &p, &r);
            }
        }
        ASSERT_GT(lit[0].w, 0) << l.text << ": the upright label draws nothing";
        ASSERT_GT(lit[1].w, 0) << l.text << ": the turned label draws nothing";
        EXPECT_NEAR(lit[0].w, lit[1].w, 1) << l.text;
        EXPECT_NEAR(lit[0].h, lit[1].h, 1) << l.text;
        // Upright the label's centre is at (320, 336) in pixels, turned at
        // (320, 836): the turned glyphs lie as far the other way.
        const float upX = float(lit[0].x) + float(lit[0].w) / 2.f - 320.f;
        const float upY = float(lit[0].y) + float(lit[0].h) / 2.f - 336.f;
        const float turnedX = float(lit[1].x) + float(lit[1].w) / 2.f - 320.f;
        const float turnedY = float(lit[1].y) + float(lit[1].h) / 2.f - 836.f;
        EXPECT_NEAR(upX, -turnedX, 1.5f) << l.text;
        EXPECT_NEAR(upY, -turnedY, 1.5f) << l.text;
        // The glyphs sit where the alignment puts them in the 300 x 150 box
        // (its left edge at x = 170, its top at y = 261).
        if (l.h == engine::TextHAlign::Left) {
            EXPECT_LE(lit[0].x, 170 + 4) << l.text;
        }
        if (l.h == engine::TextHAlign::Right) {
            EXPECT_GE(lit[0].x + lit[0].w, 470 - 4) << l.text;
        }
        if (l.v == engine::TextVAlign::Top) {
            EXPECT_LE(lit[0].y, 261 + 12) << l.text;
        }
        if (l.v == engine::TextVAlign::Bottom) {
            EXPECT_GE(lit[0].y + lit[0].h, 411 - 12) << l.text;
        }
    }
}

}  // namespace

// A window that closes gives back what only it holds, at the next frame: a
// removed window's pictures and atlas leave the caches, a window closed but
// kept in the tree (hidden) gives back its pixels and makes them anew if it is
// ever drawn again. What the live screen uses stays, hidden parts included (a
// pressed image), and so does a picture a closed window shares with it.
TEST_F(TextureUploadTest, ClosedWindowsGiveBackWhatOnlyTheyHold) {
    const std::string atlas = writeFile(
        "window.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>banner.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
        "<key>sourceSize</key><string>{8,8}</string></dict></dict><key>metadata</key><dict>"
        "<key>textureFileName</key><string>window.png</string></dict></dict></plist>\n");
    writePng("window.png", 8, 8, kRed, 255);
    struct Picture {
        const char* file;
        const char* holder;  // "screen", "pressed" (hidden on the screen), "kept", "removed"
    };
    const Picture pictures[] = {{"screen.png", "screen"}, {"pressed.png", "pressed"},
                                {"shared.png", "screen"}, {"shared.png", "kept"},
                                {"kept.png", "kept"},     {"gone.png", "removed"}};
    engine::Headless h;
    engine::Layer* kept = nullptr;
    engine::Layer* removed = nullptr;
    show(h, [&](engine::Scene& s) {
        auto screen = engine::Layer::create();
        auto keptWindow = engine::Layer::create();
        auto removedWindow = engine::Layer::create();
        for (const Picture& p : pictures) {
            writePng(p.file, 16, 16, kRed, 255);
            auto sprite = engine::Sprite::create(p.file);
            sprite->setPosition(320, 568);
            const std::string holder = p.holder;
            if (holder == "pressed") sprite->setVisible(false);
            (holder == "kept"      ? keptWindow
             : holder == "removed" ? removedWindow
                                   : screen)
                ->addChild(sprite);
        }
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas));
        removedWindow->addChild(engine::Sprite::createWithSpriteFrameName("banner.png"));
        s.addChild(screen);
        s.addChild(keptWindow, 10);
        s.addChild(removedWindow, 20);
        kept = keptWindow.get();
        removed = removedWindow.get();
    });
    auto texture = [](const char* file) {
        return engine::WeakRef<Texture>(engine::TextureCache::getInstance().addImage(file).get());
    };
    engine::WeakRef<Texture> screen = texture("screen.png"), pressed = texture("pressed.png"),
                             shared = texture("shared.png"), keptPicture = texture("kept.png"),
                             gone = texture("gone.png");
    engine::WeakRef<Texture> banner(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName("banner.png")->getTexture());
    h.render();

    // The two ways windows close: one removed, one hidden and kept.
    removed->removeFromParent();
    kept->setVisible(false);
    h.frames(1);
    struct Expect {
        const char* what;
        engine::WeakRef<Texture>& picture;
        bool alive, holdsPixels;
    };
    const Expect expected[] = {{"the screen's", screen, true, true},
                               {"the pressed image's", pressed, true, true},
                               {"the shared one", shared, true, true},
                               {"the hidden window's own", keptPicture, true, false},
                               {"the removed window's own", gone, false, false},
                               {"the removed window's atlas", banner, false, false}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.what);
        ASSERT_EQ(e.picture.get() != nullptr, e.alive);
        if (!e.alive) continue;
        const Texture::Impl& impl = e.picture.get()->impl();
        EXPECT_EQ(impl.holdsPixels() || !impl.uploaded.empty(), e.holdsPixels);
    }
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("banner.png"));

    // Shown again, the hidden window draws its picture as before.
    kept->setVisible(true);
    h.render();
    EXPECT_EQ(str(h.pixel(320, 568)), str(kRed));
    EXPECT_TRUE(logLines.empty());
}

// A picture kept ready stays decoded and uploaded however often a window that
// shows it closes, until it is let go; a picture given back is decoded ahead
// again by a preload and takes those pixels when prepared, with no log line.
TEST_F(TextureUploadTest, PicturesKeptReadyOutliveTheirWindowsUntilLetGo) {
    writePng("panel.png", 16, 16, kRed, 255);
    engine::Headless h;
    show(h, [](engine::Scene&) {});
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    ASSERT_TRUE(cache.keepReady("panel.png"));
    EXPECT_TRUE(cache.keepReady("panel.png"));  // a second holder
    const RefPtr<Texture> panel = cache.addImage("panel.png");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->impl().uploaded.empty()) << "kept ready means uploaded already";
    EXPECT_FALSE(cache.keepReady("absent.png"));
    logLines.clear();

    // Opens a window showing the panel, draws it, closes it and runs the
    // step that gives back what closed windows held.
    auto openAndClose = [&] {
        auto window = engine::Layer::create();
        auto sprite = engine::Sprite::create("panel.png");
        sprite->setPosition(320, 568);
        window->addChild(sprite);
        director().getRunningScene()->addChild(window);
        h.render();
        EXPECT_EQ(str(h.pixel(320, 568)), str(kRed));
        window->setVisible(false);
        h.frames(1);
    };
    const struct {
        const char* what;
        int letGo;  // letGo calls before the window opens
        bool holdsPixels;
    } steps[] = {
        {"kept by two", 0, true},
        {"still kept by one", 1, true},
        {"let go by both", 1, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < step.letGo; ++i) cache.letGo("panel.png");
        openAndClose();
        EXPECT_EQ(panel->holdsPixels(), step.holdsPixels);
    }

    // Given back: a preload decodes it ahead, and preparing takes those pixels.
    cache.preloadImage("panel.png");
    panel->prepare();
    EXPECT_TRUE(panel->holdsPixels());
    openAndClose();
    EXPECT_TRUE(logLines.empty());
}
