// Command-line options and the desktop entry, run headless from a script file.

#include "engine/Runner.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/RenderResources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

using engine::RunOptions;

bool parse(std::vector<std::string> args, RunOptions& o, std::string& error) {
    args.insert(args.begin(), "/usr/games/thegame");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return engine::parseRunOptions(int(argv.size()), argv.data(), o, error);
}

TEST(RunOptionsTest, GoodCommandLines) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error)) << error;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.windowWidth, 0);
    EXPECT_EQ(o.title, "thegame");

    ASSERT_TRUE(parse({"--window", "450x800", "--fullscreen", "--data-dir=/tmp/d"}, o, error));
    EXPECT_EQ(o.windowWidth, 450);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.dataDir, "/tmp/d");

    ASSERT_TRUE(parse({"--script", "play.txt"}, o, error));
    EXPECT_TRUE(o.headless) << "a script runs offscreen";
    EXPECT_EQ(o.script, "play.txt");

    ASSERT_TRUE(parse({"--script=-", "-v"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-") << "the script from standard input";
    EXPECT_TRUE(o.verbose);

    ASSERT_TRUE(parse({"--headless", "--window=10x20"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.script.empty());

    ASSERT_TRUE(parse({"--clock", "1700000000"}, o, error));
    EXPECT_EQ(o.wallClock, 1700000000);

    ASSERT_TRUE(parse({"-h"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_NE(engine::runOptionsHelp("thegame").find("--headless"), std::string::npos);
}

TEST(RunOptionsTest, BadCommandLinesSayWhy) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--window"}, "--window needs"},
        {{"--window", "450"}, "--window needs"},
        {{"--window", "0x800"}, "--window needs"},
        {{"--window", "x800"}, "--window needs"},
        {{"--window", "-4x8"}, "--window needs"},
        {{"--window", "99999x8"}, "--window needs"},
        {{"--script"}, "--script needs"},
        {{"--script="}, "--script needs"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--headless=yes"}, "unknown option"},
        {{"--verbose=1"}, "unknown option"},
        {{"--clock"}, "--clock needs"},
        {{"--clock", "0"}, "--clock needs"},
        {{"--clock", "-5"}, "--clock needs"},
        {{"--clock=12.5"}, "--clock needs"},
        {{"--clock", "99999999999999999999"}, "--clock needs"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

class RunApplicationTest : public enginetest::EngineTest {
  protected:
    void TearDown() override {
        engine::FileUtils::getInstance().setWritablePath("");
        engine::UserDefault::getInstance().reset();
        EngineTest::TearDown();
    }
};

TEST_F(RunApplicationTest, HeadlessScriptFileGivesItsResult) {
    enginetest::TestApp app;
    int launches = 0;
    app.onLaunch = [&] {
        ++launches;
        director().runWithScene(engine::Scene::create());
        return true;
    };
    RunOptions o;
    o.headless = true;
    o.dataDir = (tempDir() / "data").string();
    o.script = writeFile("good.txt", "frames 2\nbackground\nforeground\nexpect scene Scene\n");
    EXPECT_EQ(engine::runApplication(app, o), 0);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(engine::FileUtils::getInstance().getWritablePath(), o.dataDir + "/");

    o.script = writeFile("bad.txt", "frames 2\nexpect scene Nothing\n");
    ::testing::internal::CaptureStderr();
    EXPECT_NE(engine::runApplication(app, o), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 2: expected scene Nothing"),
              std::string::npos);

    // A missing file and a folder are both refused before launch.
    for (const std::string& script : {(tempDir() / "absent.txt").string(), tempDir().string()}) {
        o.script = script;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(engine::runApplication(app, o), 2) << script;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read script " + script),
                  std::string::npos);
    }
    EXPECT_EQ(launches, 2) << "no launch without a script to run";

    app.onLaunch = [] { return false; };
    o.script = writeFile("any.txt", "frames 1\n");
    EXPECT_NE(engine::runApplication(app, o), 0);
}

TEST_F(RunApplicationTest, WindowWithoutADisplayExplainsHeadless) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);

    enginetest::TestApp app;
    int launches = 0;
    app.onLaunch = [&] { return ++launches, true; };
    ::testing::internal::CaptureStderr();
    int result = engine::runApplication(app, RunOptions());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(result, 0);
    EXPECT_EQ(launches, 0);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;

    // SDL's own fallback without a display is a driver that shows nothing;
    // asked for by name here so a desktop's other drivers stay out of it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::testing::internal::CaptureStderr();
    result = engine::runApplication(app, RunOptions());
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(result, 0);
    EXPECT_EQ(launches, 0);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// Tests of a real window: they run only where a display is at hand (DISPLAY
// set, e.g. under Xvfb), on SDL's X11 driver, which is put back afterwards.
class WindowTest : public RunApplicationTest {
  protected:
    void SetUp() override {
        RunApplicationTest::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the X11 and D-Bus client libraries leak at exit, which fails a sanitizer "
                        "run";
#endif
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        savedDriver_ = driver ? driver : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        setenv("SDL_VIDEODRIVER", savedDriver_.empty() ? "dummy" : savedDriver_.c_str(), 1);
        RunApplicationTest::TearDown();
    }

  private:
    std::string savedDriver_;
};

TEST_F(WindowTest, LoopPacesFramesAndEndsWhenAsked) {
    enginetest::TestApp app;
    int frameSteps = 0;
    app.onLaunch = [&] {
        auto scene = engine::Scene::create();
        scene->schedule("count", [&](float) {
            if (++frameSteps == 12) director().end();
        });
        director().runWithScene(scene);
        return true;
    };
    RunOptions o;
    o.windowWidth = 320;
    o.windowHeight = 568;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine::runApplication(app, o), 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(frameSteps, 12);
    EXPECT_GE(seconds, 10.0 / 60.0) << "frames are paced by the animation interval";
    EXPECT_GE(engine::Clock::getInstance().now(), 10.0 / 60.0) << "the clock follows real time";
}

// The window's input, as SDL delivers it: the left button is the finger, in
// window points mapped to design units with y up; Esc and Backspace are the
// back key; minimise and restore are the background and foreground hooks.
TEST_F(WindowTest, InputReachesTheGameInDesignUnits) {
    struct Recorder : engine::Layer {
        std::vector<std::string> seen;
        bool onTouchBegan(engine::Touch& t) override {
            seen.push_back(describe("began", t.getLocation()));
            return true;
        }
        void onTouchMoved(engine::Touch& t) override {
            seen.push_back(describe("moved", t.getLocation()));
        }
        void onTouchEnded(engine::Touch& t) override {
            seen.push_back(describe("ended", t.getLocation()));
        }
        void onBackKey() override { seen.push_back("back"); }
        void onKeyDown(engine::KeyCode key) override {
            seen.push_back("key " + engine::keyName(key));
        }
        static std::string describe(const char* what, engine::Point p) {
            return std::string(what) + " " + std::to_string(int(std::lround(p.x))) + "," +
                   std::to_string(int(std::lround(p.y)));
        }
    };
    engine::RefPtr<Recorder> layer(new Recorder);
    layer->init();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    layer->setKeyboardEnabled(true);

    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    };
    auto key = [&](SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        push(e);
    };
    auto window = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    };

    enginetest::TestApp app;
    int frame = 0;
    app.onLaunch = [&] {
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        scene->schedule("input", [&](float) {
            switch (++frame) {
                case 2:  // a 320 x 568 window: half the design size
                    mouse(SDL_MOUSEBUTTONDOWN, 160, 284);
                    mouse(SDL_MOUSEMOTION, 0, 0);
                    mouse(SDL_MOUSEBUTTONUP, 320, 568);
                    key(SDLK_ESCAPE);
                    key(SDLK_BACKSPACE);
                    key(SDLK_LEFT);
                    key(SDLK_d);
                    key(SDLK_F5);  // not a key the engine knows
                    break;
                case 4:
                    window(SDL_WINDOWEVENT_MINIMIZED);
                    window(SDL_WINDOWEVENT_RESTORED);
                    break;
                case 6:
                    director().end();
                    break;
            }
        });
        director().runWithScene(scene);
        return true;
    };
    RunOptions o;
    o.windowWidth = 320;
    o.windowHeight = 568;
    EXPECT_EQ(engine::runApplication(app, o), 0);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 320,568", "moved 0,1136", "ended 640,0",
                                                     "back", "back", "key left", "key d"}));
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

// SDL reports a lost render device or lost targets: the textures are made
// again and the game is told, once for each report, and drawing goes on.
TEST_F(WindowTest, LostRenderDeviceRebuildsTheTexturesAndTellsTheGame) {
    const std::string picture = writeBmp("picture.bmp", 64, 64, 200, 40, 40);
    int told = 0;
    const int owner = 0;
    engine::NotificationCenter::getInstance().addObserver(&owner, engine::kEventComeToForeground,
                                                          [&] { ++told; });
    enginetest::TestApp app;
    int frame = 0;
    int toldBeforeReset = -1;
    app.onLaunch = [&] {
        auto scene = engine::Scene::create();
        auto sprite = engine::Sprite::create(picture);
        sprite->setPosition(320, 568);
        scene->addChild(sprite);
        scene->schedule("reset", [&](float) {
            switch (++frame) {
                case 2: {
                    toldBeforeReset = told;
                    for (Uint32 type :
                         {Uint32(SDL_RENDER_DEVICE_RESET), Uint32(SDL_RENDER_TARGETS_RESET)}) {
                        SDL_Event e{};
                        e.type = type;
                        SDL_PushEvent(&e);
                    }
                    break;
                }
                case 6:
                    director().end();
                    break;
            }
        });
        director().runWithScene(scene);
        return true;
    };
    RunOptions o;
    o.windowWidth = 320;
    o.windowHeight = 568;
    EXPECT_EQ(engine::runApplication(app, o), 0);
    engine::NotificationCenter::getInstance().removeObserver(&owner);
    EXPECT_EQ(toldBeforeReset, 0);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(logCount("cannot"), 0) << "the picture was read again and uploaded";
}

}  // namespace
