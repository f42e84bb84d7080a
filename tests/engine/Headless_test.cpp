// The offscreen driver and its script language, against a small scene: a
// touch layer that records what reaches it, a label and tagged nodes.

#include "engine/Headless.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using engine::Point;

// Writes each event as a short line of text, so a test can compare a whole sequence of input with
// one vector.
class TouchLayer : public engine::Layer {
  public:
    static engine::RefPtr<TouchLayer> create() { return engine::makeRef<TouchLayer>(); }
    bool onTouchBegan(engine::Touch& t) override {
        log.push_back("began " + where(t.getLocation()));
        // Answers true wherever the touch lands; the tests then expect its moves and its end in
        // the log as well.
        return true;
    }
    void onTouchMoved(engine::Touch& t) override {
        log.push_back("moved " + where(t.getLocation()));
    }
    void onTouchEnded(engine::Touch& t) override {
        log.push_back("ended " + where(t.getLocation()));
        // A way for a script to end the application: lift a finger right of x = 600. The line is
        // logged first. Tests that need to go on keep their touches at or below 600.
        if (t.getLocation().x > 600) engine::Director::getInstance().end();
    }
    void onBackKey() override { log.push_back("back"); }
    void onKeyDown(engine::KeyCode key) override { log.push_back("key " + engine::keyName(key)); }
    void update(float) override { ++updates; }
    // Rounds to whole units, so a small float error from converting coordinates does not matter:
    // 149.9999 is written as 150.
    static std::string where(Point p) {
        return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
    }
    std::vector<std::string> log;
    int updates = 0;
};

// Starts a real headless application for each test, with a scene whose tags 5 to 8 the scripts
// refer to.
class HeadlessTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved before the temporary folder is added, as TearDown has to bring back the list
        // without it.
        savedPaths_ = engine::FileUtils::getInstance().searchPaths();
        // Has to come before start(), because the launch hook reads haveFont_ to decide whether
        // the label exists. Without a system font the label checks are skipped and the rest still
        // runs.
        haveFont_ = enginetest::installTestFont(tempDir());
        engine::FileUtils::getInstance().addSearchPath(tempDir().string(), true);
        app.onLaunch = [this]() {
            auto scene = engine::Scene::create();
            auto made = TouchLayer::create();
            // A plain pointer into the running scene; do not use it once the Director has been
            // reset.
            layer = made.get();
            layer->setTouchEnabled(true);
            layer->setKeypadEnabled(true);
            layer->setKeyboardEnabled(true);
            layer->scheduleUpdate();
            scene->addChild(made);
            auto shown = engine::Sprite::createWithTexture(
                engine::Texture::createSolid(10, 10, engine::Color4B{255, 0, 0, 255}));
            // Tag 5 stays at the origin, so only the quarter of the red block from (0, 0) to (5,
            // 5) is on the screen.
            layer->addChild(shown, 0, 5);
            auto box = engine::Node::create();
            box->setVisible(false);
            layer->addChild(box, 1, 6);
            box->addChild(engine::Node::create(), 0, 7);  // visible, under a hidden parent
            if (haveFont_) layer->addChild(engine::LabelTTF::create("Hello", "Arial", 30), 2, 8);
            // The script test looks for this line with "expect log".
            engine::log("launched the test scene");
            director().runWithScene(scene);
            return true;
        };
        ASSERT_TRUE(headless.start(&app));
    }
    void TearDown() override {
        // Done here because the base fixture knows nothing of the path added in SetUp, and before
        // it deletes that folder.
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        EngineTest::TearDown();
    }

    // Runs a script on the already started application and returns 0 when every line passed. Both
    // streams are emptied first, so errors and out hold only the latest script's text, while the
    // scene, clock and layer log carry over from run to run.
    int run(const std::string& script) {
        std::istringstream in(script);
        errors.str("");
        out.str("");
        return headless.runScript(in, errors, out);
    }

    enginetest::TestApp app;
    engine::Headless headless;
    TouchLayer* layer = nullptr;
    std::ostringstream errors, out;
    bool haveFont_ = false;

  private:
    std::vector<std::string> savedPaths_;
};

TEST_F(HeadlessTest, TouchesReachTheSceneInDesignUnits) {
    headless.tap(Point(100, 200));
    // A swipe is a touch down, four evenly spaced moves and a release. Over 200 units each move is
    // 50, and the last one already reaches the end point.
    headless.swipe(Point(100, 200), Point(300, 200));
    EXPECT_EQ(layer->log, (std::vector<std::string>{
                              "began 100,200", "ended 100,200", "began 100,200", "moved 150,200",
                              "moved 200,200", "moved 250,200", "moved 300,200", "ended 300,200"}));
    headless.back();
    EXPECT_EQ(layer->log.back(), "back");
}

TEST_F(HeadlessTest, DrawingEveryFrameShowsTheSameScene) {
    headless.setDrawEveryFrame(true);
    headless.frames(3);
    EXPECT_EQ(layer->updates, 3);
    // Pixel rows count from the top and design units from the bottom: 1136 - 3 = 1133.
    engine::Color4B corner = headless.pixel(2, 1133);  // design (2, 3)
    EXPECT_EQ(corner.r, 255) << "the red block centred on the origin";
    EXPECT_EQ(corner.g, 0);
}

TEST_F(HeadlessTest, FramesStepOnlyWhileAnimatingButTheClockRunsOn) {
    double start = engine::Clock::getInstance().now();
    headless.frames(6);
    EXPECT_EQ(layer->updates, 6);
    // With animation stopped the next six frames add no updates, yet their 6/60 s still count,
    // which gives 12/60 s in all.
    director().stopAnimation();
    headless.frames(6);
    EXPECT_EQ(layer->updates, 6);
    EXPECT_NEAR(engine::Clock::getInstance().now() - start, 12.0 / 60.0, 1e-9);
    director().startAnimation();
    headless.advanceClock(2.5);
    EXPECT_NEAR(engine::Clock::getInstance().now() - start, 12.0 / 60.0 + 2.5, 1e-9);

    // The epoch given is the wall time at clock zero, not at the moment of the command. The run so
    // far is 0.2 + 2.5 s and the script adds 10, so 12.7 s is cut to 12; counting from the command
    // would give 10.
    ASSERT_EQ(run("clock =1700000000\nclock +10\n"), 0) << errors.str();
    EXPECT_EQ(engine::Clock::getInstance().wallSeconds(), 1700000000 + 12);  // 12.7 s run so far
}

TEST_F(HeadlessTest, ScriptDrivesTheGameAndItsExpectationsPass) {
    std::string shot = (tempDir() / "s.png").string();
    // No such sound is made for the test: the audio expectation goes by what was requested, not by
    // what could be played. The effect does not break "expect audio silent" either, as that form
    // is about music.
    engine::AudioEngine::getInstance().playEffect("nothing-here.WAV");
    int result =
        run("# a comment, then a blank line\n"
            "\n"
            "frames 3\n"
            "tap 10 20   # trailing comment\n"
            "swipe 0 0 40 0\n"
            "down 5 5\nmove 6 6\nup 7 7\n"
            "back\nbackground\nforeground\n"
            "key left\nkey A\nkey enter\nkey menu\n"
            "key tab\nkey backtab\n"
            "pad a\npad b\npad start\npad left\n"
            "stick 1 0\nstick 0.9 0.1\nstick 0 0\nstick 0 1\n"  // one push, then another
            "clock +1.5\n"
            "shot " +
            shot +
            "\n"
            "dump\n"
            "expect scene TouchLayer\n"
            "expect scene Scene\n"
            "expect node 5 visible\n"
            "expect node 6 hidden\n"
            "expect node 7 hidden\n"
            "expect node 99 missing\n"
            "expect no text \"Bye\"\n"
            "expect log \"launched the test\"\n"
            "expect no log \"never said\"\n"
            "expect audio effect nothing-here.WAV\n"
            "expect audio silent\n");
    EXPECT_EQ(result, 0) << errors.str();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
    // In script order: tap 2, swipe 6, down, move and up 3, back 1, named keys 3, tab keys 2, pad
    // 4, stick 2. "key menu" adds nothing. The stick adds two for four lines, because 0.9 0.1
    // continues the first push and 0 0 only lets go.
    EXPECT_EQ(layer->log.size(), 2u + 6u + 3u + 1u + 3u + 2u + 4u + 2u);
    // The last 11 entries are the 3 + 2 + 4 + 2 from keys, pad and stick. Pad a arrives as enter,
    // b as back and start as p; a capital A is logged in lower case.
    EXPECT_EQ(
        std::vector<std::string>(layer->log.end() - 11, layer->log.end()),
        (std::vector<std::string>{"key left", "key a", "key enter", "key tab", "key backtab",
                                  "key enter", "back", "key p", "key left", "key right", "key up"}))
        << "the menu key is the keypad's, not a key down; the controller's are the keys";
    // The layer was added without a tag, which the dump writes as -1; two spaces of indent mean
    // one level below the scene.
    EXPECT_NE(out.str().find("\n  TouchLayer tag=-1"), std::string::npos) << out.str();
    if (haveFont_) {
        // "Hell" must not match the label "Hello": text is compared whole, not as a part.
        EXPECT_EQ(run("expect text \"Hello\"\nexpect no text \"Hell\"\n"), 0) << errors.str();
    }
}

// The dump's lines as a program reading them relies on: the fields in their
// order, positions and sizes on the screen in design units, depth as indent,
// label text quoted with escapes, and "end" after the last node.
TEST_F(HeadlessTest, DumpWritesEveryNodeInItsDocumentedFormat) {
    auto moved = engine::Sprite::createWithTexture(
        engine::Texture::createSolid(10, 20, engine::Color4B{0, 0, 255, 255}));
    moved->setPosition(100.5f, 200.25f);
    moved->setScale(2.f);
    moved->setOpacity(128);
    auto child = engine::Node::create();
    child->setContentSize(engine::Size(4, 4));
    // Two values that need rounding to two decimals. The scaled sprite's lower left corner is
    // (100.5 - 10, 200.25 - 20) = (90.5, 180.25). Adding twice the child's position gives 91.1667
    // and 180.248, written as 91.17 and 180.25.
    child->setPosition(1.f / 3.f, -0.001f);
    moved->addChild(child, -2, 31);
    layer->addChild(moved, 3, 30);
    if (haveFont_)
        layer->addChild(engine::LabelTTF::create("say \"hi\"\\\nbye", "Arial", 20), 4, 32);

    ASSERT_EQ(run("dump\n"), 0) << errors.str();
    const std::string dump = out.str();
    // The visible and opacity fields are each node's own values. Tag 7 shows visible=1 under a
    // hidden parent, although "expect node 7 hidden" passes in a script, and tag 31 keeps 255
    // under a parent at 128.
    for (const std::string line : {
             "Scene tag=-1 z=0 pos=0,0 size=640x1136 visible=1 opacity=255\n",
             "\n    Sprite tag=5 z=0 pos=0,0 size=10x10 visible=1 opacity=255\n",
             "\n    Node tag=6 z=1 pos=0,0 size=0x0 visible=0 opacity=255\n",
             "\n      Node tag=7 z=0 pos=0,0 size=0x0 visible=1 opacity=255\n",
             // scaled 2x about its centre: the anchor stays, the bounds double;
             // the child sits in the sprite's space, scaled with it
             "\n    Sprite tag=30 z=3 pos=100.5,200.25 size=20x40 visible=1 opacity=128\n",
             "\n      Node tag=31 z=-2 pos=91.17,180.25 size=8x8 visible=1 opacity=255\n",
         }) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << "in:\n" << dump;
    }
    if (haveFont_) {
        EXPECT_NE(dump.find(" text=\"Hello\"\n"), std::string::npos) << dump;
        // A quote, a backslash and a newline each become a two-character escape, so a label's text
        // stays on one line of the dump.
        EXPECT_NE(dump.find(" text=\"say \\\"hi\\\"\\\\\\nbye\"\n"), std::string::npos) << dump;
    }
    EXPECT_EQ(dump.substr(dump.size() - 5), "\nend\n");

    // Takes the running scene away, so layer must not be used after this.
    engine::Director::getInstance().reset();
    EXPECT_EQ(headless.dump(), "end\n") << "no scene: the closing line alone";
}

TEST_F(HeadlessTest, BadLinesStopTheRunWithTheirNumber) {
    const struct {
        std::string script;
        std::string error;  // the start of the message
    } cases[] = {
        {"frames 1\nbogus 3\nframes 1\n", "line 2: unknown command 'bogus'"},
        {"# comment\n\n   \nfly\n", "line 4: unknown command"},
        {"frames -1\n", "line 1: frames needs a count"},
        {"frames 2.5\n", "line 1: frames needs a count"},
        {"frames 99999999999\n", "line 1: frames needs a count"},
        {"frames\n", "line 1: frames needs a count"},
        {"tap 10\n", "line 1: tap needs X Y"},
        {"tap 10 y\n", "line 1: tap needs X Y"},
        {"tap 10 nan\n", "line 1: tap needs X Y"},
        {"down 1 2 3\n", "line 1: down needs X Y"},
        {"swipe 1 2 3\n", "line 1: swipe needs"},
        {"back now\n", "line 1: back takes no arguments"},
        {"key\n", "line 1: key needs a name"},
        {"key f1\n", "line 1: key needs a name"},
        {"key left right\n", "line 1: key needs a name"},
        {"key ab\n", "line 1: key needs a name"},
        {"pad x\n", "line 1: pad needs a button"},
        {"pad\n", "line 1: pad needs a button"},
        {"stick 1\n", "line 1: stick needs X Y"},
        {"stick 1.5 0\n", "line 1: stick needs X Y"},
        {"clock 5\n", "line 1: clock needs +SECONDS"},
        {"clock +-5\n", "line 1: clock needs +SECONDS"},
        {"clock =12.5\n", "line 1: clock needs +SECONDS or =EPOCH"},
        {"clock =\n", "line 1: clock needs"},
        {"shot\n", "line 1: shot needs a file name"},
        {"shot /no/such/folder/x.png\n", "line 1: cannot write"},
        {"shot /dev/full\n", "line 1: cannot write /dev/full"},  // a full disk
        {"tap 1 1\nexpect \"unterminated\n", "line 2: unterminated quote"},
        {"expect\n", "line 1: unknown expect form"},
        {"expect wibble 3\n", "line 1: unknown expect form; the forms are: expect scene CLASS"},
        {"expect no log \"launched\"\n", "line 1: a line logged contains \"launched\""},
        {"expect no log\n", "line 1: unknown expect form"},
        {"expect scene Menu\n", "line 1: expected scene Menu"},
        {"expect node 99 visible\n", "line 1: no node with tag 99"},
        {"expect node 7 visible\n", "line 1: node 7 is hidden"},
        {"expect node 5 hidden\n", "line 1: node 5 is visible"},
        {"expect node 5 missing\n", "line 1: node 5 exists"},
        {"expect node x visible\n", "line 1: bad tag"},
        {"expect node 5 glowing\n", "line 1: expect node TAG"},
        {"expect text \"Nope\"\n", "line 1: no visible label shows \"Nope\""},
        {"expect log \"never said\"\n", "line 1: nothing logged contains"},
        {"expect audio effect btn.WAV\n", "line 1: no effect btn.WAV"},
        {"expect audio music bg.mp3\n", "line 1: the music is not bg.mp3"},
        {"expect audio loud\n", "line 1: expect audio effect FILE"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(c.script), 0) << c.script;
        // rfind from position 0 matches only at the start, so the line number has to come first
        // while the end of the message stays free.
        EXPECT_EQ(errors.str().rfind(c.error, 0), 0u) << c.script << " gave: " << errors.str();
    }
    // All rows share one layer, so its log adds up. The two entries are the began and ended of
    // "tap 1 1"; a refused command such as "down 1 2 3" must not have touched the scene at all.
    EXPECT_EQ(layer->log.size(), 2u) << "only the one tap before a bad line ran";
}

TEST_F(HeadlessTest, EndingTheApplicationStopsTheScript) {
    int result = run("tap 620 10\nbogus\n");
    EXPECT_EQ(result, 0) << errors.str();
    EXPECT_NE(out.str().find("line 1: the application ended"), std::string::npos);
}

TEST_F(HeadlessTest, AudioExpectationsFollowTheLastMusicRequest) {
    auto& audio = engine::AudioEngine::getInstance();
    audio.playBackgroundMusic("first.mp3", true);
    // Replaces the first request without a stop in between; only the latest one counts as the
    // music.
    audio.playBackgroundMusic("second.mp3", true);
    EXPECT_EQ(run("expect audio music second.mp3\n"), 0) << errors.str();
    EXPECT_NE(run("expect audio music first.mp3\n"), 0);
    EXPECT_NE(run("expect audio silent\n"), 0);
    audio.stopBackgroundMusic();
    EXPECT_EQ(run("expect audio silent\n"), 0) << errors.str();
    // The audio engine is shared by the whole process, so the test ends it and does not leave its
    // requests behind.
    audio.end();
}

// Uses no fixture, so it has to switch terminal logging off and on again by itself.
TEST(HeadlessStartTest, ScriptBeforeStartAndRefusedLaunchFail) {
    engine::setLogToStderr(false);
    engine::Headless idle;
    std::istringstream in("frames 1\n");
    std::ostringstream err, out;
    EXPECT_NE(idle.runScript(in, err, out), 0);
    EXPECT_EQ(err.str().rfind("line 0:", 0), 0u);

    enginetest::TestApp refusing;
    refusing.onLaunch = [] { return false; };
    // The same object may be started after the failed script. A launch hook that returns false
    // makes start() return false too.
    EXPECT_FALSE(idle.start(&refusing));
    engine::setLogToStderr(true);
}

}  // namespace
