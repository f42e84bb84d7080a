// The scene graph drawn for real: SDL's software renderer into the offscreen
// surface, read back pixel by pixel.

#include "EngineTestUtil.h"

#include "engine/Application.h"
#include "engine/Headless.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using enginetest::EngineTest;

namespace {

const Color3B kRed{255, 0, 0};
const Color3B kBlue{0, 0, 255};
const Color3B kGreen{0, 255, 0};

// Runs whatever scene the test supplies. The build function must be set before the application
// starts, because launching calls it straight away and an empty std::function throws.
class SceneApp : public Application {
  public:
    std::function<RefPtr<Scene>()> build;
    bool applicationDidFinishLaunching() override {
        Director::getInstance().runWithScene(build());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The colour at a design point (y up).
Color3B at(Headless& h, float x, float y) {
    // Design y grows upwards while pixel rows count from the top, so y 0 reads row kHeight - 1.
    // Fractions are cut off and alpha is dropped.
    const Color4B c = h.pixel(int(x), Headless::kHeight - 1 - int(y));
    return Color3B{c.r, c.g, c.b};
}

}  // namespace

class RenderTest : public EngineTest {
  protected:
    // Stores the builder before starting, since the launch calls it. The result is returned so
    // that the test can stop at once when the start fails.
    bool start(std::function<RefPtr<Scene>()> build) {
        app.build = std::move(build);
        const bool ok = headless.start(&app);
        // The offscreen start resets the log sink's neighbours; keep ours.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        return ok;
    }
    // Declared before headless, which is given its address, so it is destroyed after headless.
    SceneApp app;
    Headless headless;
};

TEST_F(RenderTest, RotatedAndTrimmedAtlasFramesDrawUpright) {
    // Upright picture 20 x 10: left half red, right half blue. The atlas stores
    // it turned clockwise at (0, 0) in 10 x 20 pixels: upright (u, v) at (9 - v, u).
    // A trimmed 10 x 10 green frame at (10, 0) has offset (5, -5) in a 20 x 20 source.
    const std::string bmp = writeBmpWith("atlas.bmp", 20, 20, [](int x, int y) {
        // By the mapping above, upright (15, 3) in the right half is stored at (6, 15), which is
        // blue, and upright (5, 3) at (6, 5), which is red. The unused corner stays black.
        if (x < 10) return y < 10 ? kRed : kBlue;
        return y < 10 ? kGreen : Color3B{0, 0, 0};
    });
    // The rotated frame is listed with its upright size, 20 x 10, although it fills 10 x 20 pixels
    // in the atlas.
    const std::string plist =
        writeFile("atlas.plist",
                  "<plist><dict><key>frames</key><dict>"
                  "<key>turned</key><dict><key>frame</key><string>{{0,0},{20,10}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
                  "<key>sourceSize</key><string>{20,10}</string></dict>"
                  "<key>trim</key><dict><key>frame</key><string>{{10,0},{10,10}}</string>"
                  "<key>offset</key><string>{5,-5}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{20,20}</string></dict>"
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>atlas.bmp</string></dict></dict></plist>");
    ASSERT_TRUE(start([&] {
        // The frames must be in the cache before sprites are made from their names. EXPECT is used
        // because a fatal assertion cannot return from a lambda that yields a scene.
        EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
        auto scene = Scene::create();
        auto turned = Sprite::createWithSpriteFrameName("turned");
        turned->setPosition(200, 200);
        turned->setScale(4.f);  // 80 x 40 on screen: x 160..240, y 180..220
        scene->addChild(turned);
        // The offset is measured from the centre of the source with y up, so the centre of the
        // green piece moves from (10, 10) to (15, 5). It fills x 10 to 20 and y 0 to 10, which at
        // scale 4 is x 400 to 440 and y 360 to 400.
        auto trim = Sprite::createWithSpriteFrameName("trim");
        trim->setPosition(400, 400);
        trim->setScale(4.f);  // source 80 x 80 from (360, 360); the green part from (400, 360)
        scene->addChild(trim);
        // Half of the turned frame as a bar from the left: only the red half.
        auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("turned"));
        // The midpoint is the side the bar grows from, and the change rate (1, 0) lets the
        // percentage act on the width alone.
        bar->setMidpoint(Point(0, 0.5f));
        bar->setBarChangeRate(Point(1, 0));
        bar->setPercentage(50);
        bar->setPosition(200, 600);
        bar->setScale(4.f);  // x 160..240, y 580..620
        scene->addChild(bar);
        auto fromRight = ProgressTimer::create(Sprite::createWithSpriteFrameName("turned"));
        // Growing from the right, 50 percent shows x 200 to 240, which is the blue half.
        fromRight->setMidpoint(Point(1, 0.5f));
        fromRight->setBarChangeRate(Point(1, 0));
        fromRight->setPercentage(50);
        fromRight->setPosition(200, 700);
        fromRight->setScale(4.f);  // x 160..240, y 680..720
        scene->addChild(fromRight);
        return scene;
    }));
    EXPECT_TRUE(headless.screenshot((tempDir() / "atlas.png").string()));
    EXPECT_EQ(at(headless, 170, 200), kRed);
    EXPECT_EQ(at(headless, 230, 200), kBlue);
    // Just below the upright picture. Drawn without undoing the turn it would be 40 x 80 and cover
    // this point.
    EXPECT_EQ(at(headless, 200, 175), (Color3B{0, 0, 0}));
    EXPECT_EQ(at(headless, 420, 380), kGreen);
    EXPECT_EQ(at(headless, 380, 380), (Color3B{0, 0, 0}));  // the trimmed-away part
    EXPECT_EQ(at(headless, 420, 420), (Color3B{0, 0, 0}));
    EXPECT_EQ(at(headless, 170, 600), kRed);
    // Close to the top edge, to show that the bar keeps its full height at 50 percent.
    EXPECT_EQ(at(headless, 195, 615), kRed);
    EXPECT_EQ(at(headless, 205, 600), (Color3B{0, 0, 0}));
    EXPECT_EQ(at(headless, 230, 700), kBlue);
    EXPECT_EQ(at(headless, 195, 700), (Color3B{0, 0, 0}));
}

TEST_F(RenderTest, BarAndPressedImageAndSceneFade) {
    RefPtr<MenuItemSprite> item;
    ASSERT_TRUE(start([&] {
        auto scene = Scene::create();
        auto bar = ProgressTimer::create(
            Sprite::createWithTexture(Texture::createSolid(100, 40, Color4B{0, 255, 0, 255})));
        bar->setMidpoint(Point(0, 0.5f));
        bar->setBarChangeRate(Point(1, 0));
        bar->setPercentage(50);
        bar->setPosition(320, 600);  // x 270..370, shown 270..320
        scene->addChild(bar);
        auto pressed =
            Sprite::createWithTexture(Texture::createSolid(100, 50, Color4B{0, 0, 255, 255}));
        // The enlarged image keeps the item's lower-left corner, so it covers x 270 to 380 and y
        // 275 to 330. Growth around the centre would start at x 265 and colour the probe at 268.
        pressed->setScale(1.1f);
        item = MenuItemSprite::create(
            Sprite::createWithTexture(Texture::createSolid(100, 50, Color4B{255, 0, 0, 255})),
            pressed);
        item->setPosition(320, 300);  // x 270..370, y 275..325
        scene->addChild(Menu::create({item}));
        return scene;
    }));
    EXPECT_EQ(at(headless, 300, 600), kGreen);
    EXPECT_EQ(at(headless, 340, 600), (Color3B{0, 0, 0}));
    EXPECT_EQ(at(headless, 300, 300), kRed);
    EXPECT_EQ(at(headless, 375, 330), (Color3B{0, 0, 0}));
    headless.down(Point(300, 300));
    EXPECT_EQ(at(headless, 300, 300), kBlue);
    EXPECT_EQ(at(headless, 375, 328), kBlue);  // grew up and right
    EXPECT_EQ(at(headless, 268, 300), (Color3B{0, 0, 0}));
    EXPECT_TRUE(headless.screenshot((tempDir() / "pressed.png").string()));
    // The release brings the red image back. The fade below is measured in the red channel, which
    // the blue image would leave at 0.
    headless.up(Point(300, 300));

    Director::getInstance().replaceScene(Scene::create());
    // After five frames a trace of the old scene must remain, and the sixth must be fully black.
    // The bounds leave the exact shade of the fifth open.
    headless.frames(5);
    const Color3B dim = at(headless, 300, 300);
    EXPECT_GT(dim.r, 0);
    EXPECT_LT(dim.r, 80);  // nearly black
    headless.frames(1);
    EXPECT_EQ(at(headless, 300, 300), (Color3B{0, 0, 0}));
}
