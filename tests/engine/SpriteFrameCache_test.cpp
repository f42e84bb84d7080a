/*
 * Builds small atlases as plist text and BMP pictures, loads them through the shared sprite frame
 * cache and checks what comes out: the rectangles sprites draw, the frames the cache knows and the
 * lines logged. Most tests write the picture first, then the plist that names it, then add the
 * plist by its path. Broken input has to end in a single log line and no usable frame, not in a
 * crash. The last test follows an atlas through scene changes, where the references held outside
 * the caches decide whether it stays. The caches are shared, so cases that run in a loop clear the
 * log or the caches between them.
 */
#include "engine/SpriteFrameCache.h"

#include "EngineTestUtil.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

// The values go into the text as they are, without escaping or checks, so a test can pass a
// malformed rectangle such as {{0,0},{8}}. For a rotated frame the rectangle gives the upright
// width and height, not the area taken in the texture.
std::string frameEntry(const std::string& name, const std::string& rect, const std::string& offset,
                       bool rotated, const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source +
           "</string></dict>";
}

// An empty texture name leaves the textureFileName key out altogether. The size in the metadata is
// fixed at 64 x 32, the size of the pictures the tests write.
std::string plist(const std::string& frames, const std::string& texture) {
    std::string meta =
        "<key>format</key><integer>2</integer><key>size</key><string>{64,32}</string>";
    if (!texture.empty()) meta += "<key>textureFileName</key><string>" + texture + "</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>\n";
}

}  // namespace

class SpriteFrameCacheTest : public EngineTest {
  protected:
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, LoadsPlainRotatedAndTrimmedFrames) {
    writeBmp("atlas.bmp", 64, 32);
    const std::string path = writeFile(
        "atlas.plist",
        plist(frameEntry("plain.png", "{{0,0},{16,8}}", "{0,0}", false, "{16,8}") +
                  frameEntry("turned.png", "{{16,0},{20,10}}", "{0,0}", true, "{20,10}") +
                  frameEntry("trimmed.png", "{{30,0},{10,10}}", "{2,-3}", false, "{20,20}"),
              "atlas.bmp"));
    // Its picture decoded ahead on a worker, then taken by the atlas.
    cache().preloadSpriteFramesWithFile(path);
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    // Neither the preload nor the load may log anything for a good atlas.
    EXPECT_TRUE(logLines.empty());

    struct Case {
        const char* name;
        Size contentSize;
        Rect dest;  // node space
        Rect src;   // texture pixels
        bool rotated;
    };
    // The turned frame is 20 x 10 upright but takes 10 wide by 20 high in the texture, so its
    // source has the sides swapped. The trimmed one is centred in its 20 x 20 source and then
    // moved by its offset: x = (20 - 10) / 2 + 2 = 7 and y = (20 - 10) / 2 - 3 = 2.
    const Case cases[] = {
        {"plain.png", {16, 8}, {0, 0, 16, 8}, {0, 0, 16, 8}, false},
        {"turned.png", {20, 10}, {0, 0, 20, 10}, {16, 0, 10, 20}, true},
        {"trimmed.png", {20, 20}, {7, 2, 10, 10}, {30, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        auto sprite = Sprite::createWithSpriteFrameName(c.name);
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_EQ(sprite->getContentSize(), c.contentSize) << c.name;
        RecordingRenderer r;
        // With the identity transform the recorded destination is in the sprite's own space, as
        // the table gives it.
        sprite->draw(r, AffineTransform());
        ASSERT_EQ(r.draws.size(), 1u) << c.name;
        EXPECT_EQ(r.draws[0].dest, c.dest) << c.name;
        EXPECT_EQ(r.draws[0].src, c.src) << c.name;
        EXPECT_EQ(r.draws[0].rotated, c.rotated) << c.name;
    }
}

TEST_F(SpriteFrameCacheTest, TextureNameDefaultsToThePlistNameWithPng) {
    writeBmp("noname.png", 64, 32);  // the content, not the name, tells the format
    // Without a texture name in the metadata, the load can succeed only by finding noname.png from
    // the plist's name.
    const std::string path = writeFile(
        "noname.plist", plist(frameEntry("x.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"), ""));
    EXPECT_TRUE(cache().addSpriteFramesWithFile(path));
    EXPECT_TRUE(cache().hasSpriteFrame("x.png"));
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheTextureAreSkippedWithOneLine) {
    writeBmp("atlas.bmp", 64, 32);
    // The texture is 64 x 32. The good frame ends exactly at its corner, 48 + 16 = 64 and 16 + 16
    // = 32. The wide one reaches 70 and the tall one 36. The turned one would fit unrotated, but
    // rotated it is 30 wide and reaches 40 + 30 = 70.
    const std::string path =
        writeFile("edge.plist",
                  plist(frameEntry("ok.png", "{{48,16},{16,16}}", "{0,0}", false, "{16,16}") +
                            frameEntry("wide.png", "{{60,0},{10,10}}", "{0,0}", false, "{10,10}") +
                            frameEntry("turned.png", "{{40,0},{10,30}}", "{0,0}", true, "{10,30}") +
                            frameEntry("garbled.png", "{{0,0},{8}}", "{0,0}", false, "{8,8}") +
                            frameEntry("negative.png", "{{-1,0},{8,8}}", "{0,0}", false, "{8,8}") +
                            frameEntry("tall.png", "{{0,20},{8,16}}", "{0,0}", false, "{8,16}"),
                        "atlas.bmp"));
    // Bad frames do not fail the load: the good frame beside them stays usable.
    EXPECT_TRUE(cache().addSpriteFramesWithFile(path));
    EXPECT_TRUE(cache().hasSpriteFrame("ok.png"));
    for (const char* bad : {"wide.png", "turned.png", "garbled.png", "negative.png", "tall.png"})
        EXPECT_FALSE(cache().hasSpriteFrame(bad)) << bad;
    // Five frames are bad, yet there is one line for the atlas, not one for each frame.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logCount("edge.plist"), 1);
}

TEST_F(SpriteFrameCacheTest, BrokenAtlasGivesOneLineNamingItAndNoFrames) {
    writeBmp("atlas.bmp", 64, 32);
    const std::string good = frameEntry("f.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}");
    struct Case {
        const char* file;
        std::string content;
    };
    // The 120 characters kept of the cut file end inside the first frame's first key, so nothing
    // after that is closed. The last case is a sound plist whose picture does not exist.
    const Case cases[] = {
        {"empty.plist", ""},
        {"text.plist", "this is no xml at all"},
        {"cut.plist", plist(good, "atlas.bmp").substr(0, 120)},
        {"html.plist", "<html><body>frames</body></html>"},
        {"noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"framesarray.plist", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"dangling.plist", "<plist><dict><key>frames</key></dict></plist>"},
        {"nokey.plist", "<plist><dict><string>x</string></dict></plist>"},
        {"notexture.plist", plist(good, "missing.bmp")},
    };
    // The same with the atlas's picture asked for ahead: that says nothing,
    // and adding the atlas still gives its one line.
    for (bool ahead : {false, true})
        for (const Case& c : cases) {
            logLines.clear();
            const std::string path = writeFile(c.file, c.content);
            if (ahead) cache().preloadSpriteFramesWithFile(path);
            EXPECT_TRUE(logLines.empty()) << c.file;
            EXPECT_FALSE(cache().addSpriteFramesWithFile(path)) << c.file;
            EXPECT_EQ(logLines.size(), 1u) << c.file;
            // When only the picture is missing, the line names the picture; otherwise it names the
            // plist. Together with the total of one, this shows that no second line is logged.
            const std::string named =
                std::string(c.file) == "notexture.plist" ? "missing.bmp" : c.file;
            EXPECT_EQ(logCount(named), 1) << c.file;
            EXPECT_FALSE(cache().hasSpriteFrame("f.png")) << c.file;
            TextureCache::getInstance().removeAll();  // so the missing picture logs again
        }
    logLines.clear();
    EXPECT_FALSE(cache().addSpriteFramesWithFile("no/such/atlas.plist"));
    EXPECT_EQ(logCount("no/such/atlas.plist"), 1);
}

TEST_F(SpriteFrameCacheTest, DeepNestingIsRefused) {
    // Each array opened is closed again, so the text is not refused for being cut short.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    const std::string path =
        writeFile("deep.plist", "<plist><dict><key>frames</key>" + deep + "</dict></plist>");
    EXPECT_FALSE(cache().addSpriteFramesWithFile(path));
    EXPECT_EQ(logCount("deep.plist"), 1);
}

TEST_F(SpriteFrameCacheTest, MissingPicturesAndFramesGiveEmptySprites) {
    struct Case {
        const char* what;
        // A function pointer puts off making the sprite until the log has been cleared, so the
        // line counted belongs to this case.
        RefPtr<Sprite> (*make)();
        const char* named;
    };
    const Case cases[] = {
        {"file", [] { return Sprite::create("no-such-picture.png"); }, "no-such-picture.png"},
        {"frame", [] { return Sprite::createWithSpriteFrameName("no-such-frame.png"); },
         "no-such-frame.png"},
    };
    for (const Case& c : cases) {
        logLines.clear();
        RefPtr<Sprite> s = c.make();
        // A missing picture or frame still gives a sprite, not null: one of zero size that draws
        // nothing when visited.
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->getContentSize(), Size()) << c.what;
        EXPECT_EQ(logLines.size(), 1u) << c.what;
        EXPECT_EQ(logCount(c.named), 1) << c.what;
        RecordingRenderer r;
        s->visit(r, AffineTransform());
        EXPECT_TRUE(r.draws.empty()) << c.what;
    }
}

TEST_F(SpriteFrameCacheTest, SpriteFromAPictureFile) {
    const std::string path = writeBmp("pic.bmp", 30, 20);
    auto s = Sprite::create(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    // The 30 x 20 picture reaches 15 to each side and 10 up and down, so its box starts at (85,
    // 90).
    s->setPosition(100, 100);
    EXPECT_EQ(s->getBoundingBox(), Rect(85, 90, 30, 20));  // centred on its position
}

// A scene change gives an atlas back once nothing outside the caches holds
// its frames or its picture, and keeps it while anything does.
TEST_F(SpriteFrameCacheTest, SceneChangeGivesBackOnlyTheAtlasesNothingUses) {
    const std::string picturePath = writeBmp("atlas.bmp", 64, 32);
    struct Case {
        const char* name;
        int holds;  // 0: nothing, 1: a sprite of a frame, 2: a sprite of the whole picture
    };
    const Case cases[] = {{"free", 0}, {"frame", 1}, {"picture", 2}};
    for (const Case& c : cases) {
        const std::string path =
            writeFile(std::string(c.name) + ".plist",
                      plist(frameEntry(std::string(c.name) + ".png", "{{0,0},{16,8}}", "{0,0}",
                                       false, "{16,8}"),
                            "atlas.bmp"));
        ASSERT_TRUE(cache().addSpriteFramesWithFile(path)) << c.name;
        // The holder is never added to a scene, so this reference alone keeps the sprite, and
        // through it the frame or the picture, across the scene change.
        RefPtr<Sprite> holder;
        if (c.holds == 1) holder = Sprite::createWithSpriteFrameName(std::string(c.name) + ".png");
        if (c.holds == 2) holder = Sprite::create(picturePath);
        // A weak reference lets the test see whether the picture was freed without keeping it
        // alive. It is taken now because the frame may be gone from the cache after the scene
        // change.
        WeakRef<Texture> picture(
            cache().getSpriteFrameByName(std::string(c.name) + ".png")->getTexture());

        runScene();
        director().replaceScene(Scene::create());
        frames(30);  // through the fade and the swap
        // Holding just the whole picture is enough to keep the atlas's frames in the cache, even
        // though no sprite uses one of them.
        EXPECT_EQ(cache().hasSpriteFrame(std::string(c.name) + ".png"), c.holds != 0) << c.name;
        EXPECT_EQ(picture.get() != nullptr, c.holds != 0) << c.name;

        // Asked for again, the atlas loads anew.
        holder = nullptr;
        // The holder is let go first, so this second scene change finds the atlas unused in all
        // three cases.
        director().replaceScene(Scene::create());
        frames(30);
        EXPECT_FALSE(cache().hasSpriteFrame(std::string(c.name) + ".png")) << c.name;
        ASSERT_TRUE(cache().addSpriteFramesWithFile(path)) << c.name;
        EXPECT_TRUE(cache().hasSpriteFrame(std::string(c.name) + ".png")) << c.name;
        // The cases share atlas.bmp, so this case's frames are dropped; left in the cache, they
        // would still refer to the picture when the next case begins.
        cache().removeSpriteFrames();
    }
}
