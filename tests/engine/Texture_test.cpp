// Pictures and text turned into textures, and the shared texture cache.

#include "engine/Texture.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"
#include "TextureImpl.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {

using engine::RefPtr;
using engine::Texture;
using engine::TextureCache;

// The fixture makes the temporary folder a resource search path before a test starts, which is why
// the tests below can ask for "a.bmp" by its bare name right after writing it there.
class TextureTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        searchResourcesInTempDir();
    }
    // A false result makes the text tests skip instead of fail, since their measurements mean
    // nothing without a font to draw with.
    bool fontReady() { return enginetest::installTestFont(tempDir()); }
};

TEST_F(TextureTest, PicturesDecodeByContent) {
    writeBmp("pic.bmp", 7, 3, 10, 20, 30);
    // The BMP bytes are copied unchanged under a .png name, so a decoder chosen by file extension
    // would fail on this path while one that looks at the content succeeds.
    std::string renamed = writeFile("pic.png", engine::FileUtils::getInstance().getStringFromFile(
                                                   (tempDir() / "pic.bmp").string()));
    // Decoded when asked for, or on a worker beforehand: the same picture.
    for (bool ahead : {false, true})
        for (const std::string& path : {(tempDir() / "pic.bmp").string(), renamed}) {
            if (ahead) Texture::decodeAhead(path);
            RefPtr<Texture> t = Texture::createFromFile(path);
            ASSERT_TRUE(t) << path;
            EXPECT_EQ(t->pixelsWide(), 7);
            EXPECT_EQ(t->pixelsHigh(), 3);
            EXPECT_EQ(t->contentSize(), engine::Size(7, 3));
        }
    EXPECT_TRUE(logLines.empty());
}

// A decode started ahead and dropped (running still, or done) is not used:
// the picture asked for later is read afresh, as the file now is.
TEST_F(TextureTest, ADroppedDecodeAheadLeavesThePictureToBeReadAfresh) {
    // Even rounds drop the decode at once and odd rounds give it 2 ms first, so twenty rounds try
    // both a decode still in progress and one whose result may be waiting.
    for (int round = 0; round < 20; ++round) {
        const std::string path = writeBmp("pic.bmp", 7, 3, 10, 20, 30);
        Texture::decodeAhead(path);
        if (round % 2 == 1) SDL_Delay(2);  // done by now, or nearly
        Texture::dropDecodeAhead(path);
        // The same path now holds a picture of another size. A result left over from the dropped
        // decode would show up as 7 x 3 where 5 x 4 is expected.
        writeBmp("pic.bmp", 5, 4, 10, 20, 30);
        RefPtr<Texture> t = Texture::createFromFile(path);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pixelsWide(), 5) << round;
        EXPECT_EQ(t->pixelsHigh(), 4) << round;
    }
    Texture::dropDecodesAhead();  // waits for those still running
    EXPECT_TRUE(logLines.empty());
}

// PNG files are decoded by libpng straight into the engine's pixel order:
// the pixels must be SDL_image's, converted, whatever kind of PNG it is.
TEST_F(TextureTest, PngPicturesHoldSdlImagesPixels) {
    // The three source surfaces differ in how they carry colour: with an alpha channel, without
    // one, and as indexes into a palette.
    const struct {
        const char* name;
        Uint32 format;
    } kinds[] = {
        {"rgba.png", SDL_PIXELFORMAT_ARGB8888},
        {"rgb.png", SDL_PIXELFORMAT_RGB24},
        {"palette.png", SDL_PIXELFORMAT_INDEX8},
    };
    for (const auto& kind : kinds) {
        SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, kind.format);
        ASSERT_TRUE(made) << kind.name;
        // Only the indexed surface has a palette. Its first 64 entries climb in alpha from 0 to
        // 252 in steps of 4 and the rest are opaque, so transparency inside a palette is compared
        // too. Entry 10, for example, is (10, 245, 70, 40).
        if (made->format->palette)
            for (int i = 0; i < 256; ++i)
                made->format->palette->colors[i] =
                    SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i * 7), Uint8(i < 64 ? i * 4 : 255)};
        for (int y = 0; y < made->h; ++y)
            for (int x = 0; x < made->w; ++x) {
                // Rows are found through the pitch because they may be padded: 37 pixels of 3
                // bytes take 111 bytes, which need not be where the next row starts.
                auto* row = static_cast<Uint8*>(made->pixels) + y * made->pitch;
                const int bytes = made->format->BytesPerPixel;
                // One byte per pixel means the value is a palette index: x = 36, y = 22 gives 506,
                // and 506 & 255 is 250. In the other formats the colour products wrap at 256,
                // which spreads varied values over the picture.
                const Uint32 value = bytes == 1
                                         ? Uint32((x * 11 + y * 5) & 255)
                                         : SDL_MapRGBA(made->format, Uint8(x * 7), Uint8(y * 11),
                                                       Uint8(x * y), Uint8((x + y) * 5));
                // Copying just the pixel's own bytes keeps a 1 or 3 byte pixel from overwriting
                // its neighbour, or running past the buffer at the last pixel, as storing the
                // whole Uint32 would.
                std::memcpy(row + x * bytes, &value, std::size_t(bytes));
            }
        const std::string path = (tempDir() / kind.name).string();
        ASSERT_EQ(IMG_SavePNG(made, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(made);

        // The expected pixels come from the saved file read back, not from the surface drawn
        // above, so whatever saving changes affects both sides of the comparison alike.
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_TRUE(loaded) << kind.name;
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(expected);
        RefPtr<Texture> t = Texture::createFromFile(path);
        ASSERT_TRUE(t) << kind.name;
        // This pointer is borrowed from the texture, so it is good only while t lives and is not
        // freed here, unlike the surfaces the test made itself.
        const SDL_Surface* ours = t->impl().surface;
        ASSERT_TRUE(ours) << kind.name;
        ASSERT_EQ(ours->w, expected->w);
        ASSERT_EQ(ours->h, expected->h);
        // Rows are compared one at a time over 37 * 4 = 148 bytes. The two surfaces may have
        // different pitches, and padding bytes carry no picture, so one comparison of the whole
        // buffers could fail for no reason.
        for (int y = 0; y < ours->h; ++y)
            EXPECT_EQ(std::memcmp(static_cast<const Uint8*>(ours->pixels) + y * ours->pitch,
                                  static_cast<const Uint8*>(expected->pixels) + y * expected->pitch,
                                  std::size_t(ours->w) * 4),
                      0)
                << kind.name << " row " << y;
        SDL_FreeSurface(expected);
    }
    EXPECT_TRUE(logLines.empty());
}

// The expected wording separates two stages: an absent file, an empty one and a folder yield no
// bytes to work on, while the other two have bytes that form no picture.
TEST_F(TextureTest, UnreadablePicturesGiveNullAndALineNamingTheFile) {
    const struct {
        std::string path;
        const char* logged;
    } cases[] = {
        {(tempDir() / "absent.png").string(), "cannot read picture"},
        {writeFile("empty.png", ""), "cannot read picture"},
        {writeFile("junk.png", "\x89PNG\r\n\x1a\n but then nothing useful"),
         "cannot decode picture"},
        {writeFile("short.bmp", "BM\x10\0\0\0"), "cannot decode picture"},
        {tempDir().string(), "cannot read picture"},
    };
    // A decode started ahead says nothing; the failure is logged when the
    // picture is asked for, as it is without one.
    for (bool ahead : {false, true})
        for (const auto& c : cases) {
            // The log is emptied for each case so that the count of one belongs to this attempt
            // alone. Both passes use the same paths, so a direct load has to report its failure
            // again the second time, unlike the cache in the next test.
            logLines.clear();
            if (ahead) Texture::decodeAhead(c.path);
            EXPECT_TRUE(logLines.empty()) << c.path;
            EXPECT_FALSE(Texture::createFromFile(c.path)) << c.path;
            ASSERT_EQ(logLines.size(), 1u) << c.path;
            EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << logLines[0];
            EXPECT_NE(logLines[0].find(c.path), std::string::npos) << logLines[0];
        }
}

TEST_F(TextureTest, CacheSharesOneTexturePerFileAndLogsAMissingOneOnce) {
    writeBmp("a.bmp", 2, 2);
    RefPtr<Texture> first = TextureCache::getInstance().addImage("a.bmp");
    ASSERT_TRUE(first);
    EXPECT_EQ(TextureCache::getInstance().addImage("a.bmp"), first);
    // The short name and the full path lead to the same file, so they must share one cache entry
    // and not decode it twice.
    EXPECT_EQ(TextureCache::getInstance().addImage((tempDir() / "a.bmp").string()), first);

    // Asking repeatedly for a missing picture, as a game might each frame, must give null each
    // time but log a single line. The undecodable file below is held to the same rule.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(TextureCache::getInstance().addImage("gone.png"));
    EXPECT_EQ(logCount("gone.png"), 1);
    writeFile("bad.png", "nope");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(TextureCache::getInstance().addImage("bad.png"));
    EXPECT_EQ(logCount("bad.png"), 1);

    TextureCache::getInstance().removeAll();
    // The first texture is still referenced here, so its address cannot be reused by the new one
    // and comparing the two pointers is a sound test of a fresh load.
    RefPtr<Texture> again = TextureCache::getInstance().addImage("a.bmp");
    ASSERT_TRUE(again);
    EXPECT_NE(again, first) << "a fresh load after the cache was emptied";
}

TEST_F(TextureTest, SolidBlocksRefuseImpossibleSizes) {
    EXPECT_TRUE(Texture::createSolid(1, 1, engine::Color4B{}));
    // Zero and negative sides are refused, and so is an overlong one: 100000 x 2 is just 200,000
    // pixels in total, but one side is far too long.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {100000, 2}}) {
        EXPECT_FALSE(Texture::createSolid(w, h, engine::Color4B{})) << w << "x" << h;
    }
}

TEST_F(TextureTest, MissingFontGivesNullAndOneLine) {
    engine::TextDefinition def;
    def.text = "hi";
    def.fontName = "NoSuchFont";
    EXPECT_FALSE(Texture::createFromText(def));
    // The second request fails like the first, yet the font's name must still be logged only once.
    EXPECT_FALSE(Texture::createFromText(def));
    EXPECT_EQ(logCount("cannot find font: NoSuchFont"), 1);
}

TEST_F(TextureTest, TextWrapsToTheBoxWidth) {
    if (!fontReady()) GTEST_SKIP() << "no system font";
    engine::TextDefinition def;
    def.fontSize = 24;
    def.text = "one";
    RefPtr<Texture> line = Texture::createFromText(def);
    ASSERT_TRUE(line);
    // With no box set, the texture is as wide as its text, so a short word stays under 60 pixels.
    // Its height serves below as the measure of one line.
    EXPECT_LT(line->pixelsWide(), 60);

    def.text = "one two three four five six seven eight nine ten";
    // A height of 0 leaves the height open: the width is fixed at 150 and the texture grows
    // downwards with the number of lines.
    def.box = engine::Size(150, 0);
    RefPtr<Texture> wrapped = Texture::createFromText(def);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->pixelsWide(), 150);
    EXPECT_GE(wrapped->pixelsHigh(), 3 * line->pixelsHigh()) << "several lines";

    // There is no space to wrap at, so the word itself has to be split to keep the width at 80,
    // giving at least two lines.
    def.text = "Supercalifragilisticexpialidocious";  // one word wider than the box
    def.box = engine::Size(80, 0);
    RefPtr<Texture> broken = Texture::createFromText(def);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->pixelsWide(), 80);
    EXPECT_GE(broken->pixelsHigh(), 2 * line->pixelsHigh());

    def.text = "a\nb";
    def.box = engine::Size(300, 200);
    RefPtr<Texture> boxed = Texture::createFromText(def);
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->contentSize(), engine::Size(300, 200)) << "a box keeps its size";

    def.text = "";
    // The definition is reused from case to case, so the 300 x 200 box has to be cleared or the
    // empty text would be given that size.
    def.box = engine::Size();
    EXPECT_TRUE(Texture::createFromText(def)) << "empty text is an empty texture";
    // The bytes ff and fe cannot occur in UTF-8, and the final c3 opens a sequence that never
    // ends. Such text must still produce a texture and not null.
    def.text = "\xff\xfe broken utf-8 \xc3";
    EXPECT_TRUE(Texture::createFromText(def));
}

// Where a short text lands inside a 600 x 300 box, read back from the screen.
TEST_F(TextureTest, TextSitsInItsBoxByAlignment) {
    if (!fontReady()) GTEST_SKIP() << "no system font";
    using engine::TextHAlign;
    using engine::TextVAlign;
    const struct {
        TextHAlign h;
        TextVAlign v;
        int column;  // 0, 1, 2: left, middle, right third of the box
        int row;     // 0, 1, 2: top, middle, bottom third
    } cases[] = {
        {TextHAlign::Left, TextVAlign::Top, 0, 0},
        {TextHAlign::Center, TextVAlign::Center, 1, 1},
        {TextHAlign::Right, TextVAlign::Bottom, 2, 2},
        {TextHAlign::Right, TextVAlign::Top, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        // The app is declared before the headless engine that is given its address, so it is
        // destroyed after it.
        enginetest::TestApp app;
        app.onLaunch = [&] {
            auto scene = engine::Scene::create();
            auto label =
                engine::LabelTTF::create("WM", "Arial", 40, engine::Size(600, 300), c.h, c.v);
            label->setPosition(320, 568);  // box from (20, 418) to (620, 718)
            scene->addChild(label);
            director().runWithScene(scene);
            return true;
        };
        engine::Headless headless;
        ASSERT_TRUE(headless.start(&app));
        int lit[3][3] = {};
        for (int y = 0; y < 300; y += 2) {
            for (int x = 0; x < 600; x += 2) {
                // Positions count upwards from the bottom and pixel rows count downwards from the
                // top, so the box's top edge at 718 on a screen 1136 high is pixel row 418.
                engine::Color4B p = headless.pixel(20 + x, 1136 - 718 + y);
                // Each cell is 200 x 100 pixels, sampled at every second pixel both ways: x = 450,
                // y = 150 counts towards lit[1][2], the middle row's right third.
                if (p.r > 128) ++lit[y / 100][x / 200];
            }
        }
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                // The text must lie wholly inside its own third: a single lit sample in one of the
                // other eight cells fails the case.
                if (r == c.row && col == c.column) {
                    EXPECT_GT(lit[r][col], 20) << r << "," << col;
                } else {
                    EXPECT_EQ(lit[r][col], 0) << r << "," << col;
                }
            }
        }
    }
}

}  // namespace

namespace {

// After a change of scene the pictures only the cache still holds are let go;
// those the new scene shows stay the same object.
TEST_F(TextureTest, ASceneChangeLetsGoOfPicturesNothingShows) {
    writeBmp("old.bmp", 4, 4);
    writeBmp("kept.bmp", 4, 4);
    engine::Director& director = engine::Director::getInstance();
    auto first = engine::Scene::create();
    first->addChild(engine::Sprite::create("old.bmp"));
    first->addChild(engine::Sprite::create("kept.bmp"));
    director.runWithScene(first);
    // Letting go of the local reference matters: held here, the first scene would outlive its
    // replacement and keep its sprites and their pictures alive.
    first = nullptr;
    // The weak references watch the textures without keeping them. The strong reference that
    // addImage returns is gone at the end of the statement.
    const engine::WeakRef<engine::Texture> old(
        engine::TextureCache::getInstance().addImage("old.bmp"));
    const engine::WeakRef<engine::Texture> kept(
        engine::TextureCache::getInstance().addImage("kept.bmp"));

    auto second = engine::Scene::create();
    second->addChild(engine::Sprite::create("kept.bmp"));
    director.replaceScene(second);
    second = nullptr;
    // Thirty steps of 1/60 second make half a second of frames, time for the director to swap the
    // scenes and for the unused picture to be released.
    for (int i = 0; i < 30; ++i) director.mainLoopStep(1.f / 60.f);

    EXPECT_FALSE(old) << "only the cache held the old scene's picture";
    ASSERT_TRUE(kept);
    // The picture both scenes show must have survived as the same object, while the released one
    // has to load again without trouble.
    EXPECT_EQ(engine::TextureCache::getInstance().addImage("kept.bmp").get(), kept.get());
    EXPECT_TRUE(engine::TextureCache::getInstance().addImage("old.bmp")) << "it decodes anew";
}

}  // namespace
