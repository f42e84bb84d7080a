// Command-line options and the desktop entry, run headless from a script file.

#include "engine/Runner.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Gamepad.h"
#include "engine/Layer.h"
#include "engine/Letterbox.h"
#include "engine/NotificationCenter.h"
#include "engine/RenderResources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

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

// What reaches the game, as lines: touches in design units (rounded), the
// back key and other keys by name.
struct InputRecorder : engine::Layer {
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
    void onTouchCancelled(engine::Touch&) override { seen.push_back("cancelled"); }
    void onBackKey() override { seen.push_back("back"); }
    void onKeyDown(engine::KeyCode key) override { seen.push_back("key " + engine::keyName(key)); }
    static std::string describe(const char* what, engine::Point p) {
        return std::string(what) + " " + std::to_string(int(std::lround(p.x))) + "," +
               std::to_string(int(std::lround(p.y)));
    }
    static engine::RefPtr<InputRecorder> make() {
        engine::RefPtr<InputRecorder> layer(new InputRecorder);
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        layer->setKeyboardEnabled(true);
        return layer;
    }
};

// Events queued as SDL would deliver them from the window system.
namespace sdlevent {
void push(SDL_Event e) {
    SDL_PushEvent(&e);
}
void mouse(Uint32 type, int x, int y) {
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
}
void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
}
void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
}
}  // namespace sdlevent

// The one window open (the runner's); ids grow from test to test.
SDL_Window* openWindow() {
    SDL_Window* last = nullptr;
    for (Uint32 id = 1; id < 4096; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) last = w;
    return last;
}

// Runs a window of w x h with the recorder in its scene; `onFrame` runs at
// the start of every frame step with the step's number (from 1) and the
// window; the run ends at `lastFrame` unless something ends it before.
int runRecordedWindow(enginetest::TestApp& app, const engine::RefPtr<InputRecorder>& layer, int w,
                      int h, int lastFrame, const std::function<void(int, SDL_Window*)>& onFrame) {
    int frame = 0;
    app.onLaunch = [&] {
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        scene->schedule("input", [&](float) {
            ++frame;
            onFrame(frame, openWindow());
            if (frame >= lastFrame) engine::Director::getInstance().end();
        });
        engine::Director::getInstance().runWithScene(scene);
        return true;
    };
    RunOptions o;
    o.windowWidth = w;
    o.windowHeight = h;
    const int result = engine::runApplication(app, o);
    return result == 0 ? frame : -1;
}

// The window's input, as SDL delivers it: the left button is the finger, in
// window points mapped to design units with y up; Esc and Backspace are the
// back key; minimise and restore are the background and foreground hooks.
TEST_F(WindowTest, InputReachesTheGameInDesignUnits) {
    using namespace sdlevent;
    auto layer = InputRecorder::make();
    enginetest::TestApp app;
    runRecordedWindow(app, layer, 320, 568, 6, [&](int frame, SDL_Window*) {
        switch (frame) {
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
        }
    });
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 320,568", "moved 0,1136", "ended 640,0",
                                                     "back", "back", "key left", "key d"}));
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

// Where the canvas lies in outputs of other shapes: the largest fit at the
// canvas's aspect, centred, bars of equal size; points map through it.
TEST(LetterboxTest, FitsTheCanvasAndMapsPoints) {
    const engine::Size design(640, 1136);
    const struct {
        int w, h;
        engine::Letterbox box;
    } cases[] = {
        {640, 1136, {0, 0, 640, 1136}},     // the canvas's own shape: no bar
        {320, 568, {0, 0, 320, 568}},       // half of it
        {1920, 1080, {656, 0, 608, 1080}},  // full screen on a wide monitor
        {900, 700, {253, 0, 394, 700}},
        {640, 2000, {0, 432, 640, 1136}},  // taller than the canvas: bars above and below
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const engine::Letterbox box = engine::Letterbox::fit(c.w, c.h, design);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
        if (box.width == 0) continue;
        EXPECT_EQ(c.w - box.width - 2 * box.x, (c.w - box.width) % 2) << "even bars";
        const engine::Point mid = box.toDesign(float(box.x) + float(box.width) / 2,
                                               float(box.y) + float(box.height) / 2, design);
        EXPECT_NEAR(mid.x, 320.f, 0.01f);
        EXPECT_NEAR(mid.y, 568.f, 0.01f);
        const engine::Point corner = box.toDesign(float(box.x), float(box.y), design);
        EXPECT_NEAR(corner.x, 0.f, 0.01f);
        EXPECT_NEAR(corner.y, 1136.f, 0.01f);
        EXPECT_TRUE(box.contains(float(box.x), float(box.y)));
        EXPECT_FALSE(box.contains(float(box.x + box.width), float(box.y)));
        if (box.x > 0) {
            EXPECT_FALSE(box.contains(float(box.x) - 1.f, float(box.y)));
            EXPECT_LT(box.toDesign(float(box.x) - 1.f, 0.f, design).x, 0.f);
        }
    }
}

// A 900 x 700 window shows the canvas at 394 x 700 between bars of 253. A
// press on a bar touches nothing; a touch that began on the canvas hears its
// moves and release on the bar, so no button stays held.
TEST_F(WindowTest, ALetterboxedWindowDropsPressesOnTheBars) {
    using namespace sdlevent;
    auto layer = InputRecorder::make();
    enginetest::TestApp app;
    engine::Size frameSize;
    runRecordedWindow(app, layer, 900, 700, 6, [&](int frame, SDL_Window*) {
        frameSize = engine::Director::getInstance().getFrameSize();
        if (frame != 2) return;
        mouse(SDL_MOUSEBUTTONDOWN, 100, 350);  // the left bar
        mouse(SDL_MOUSEMOTION, 120, 360);
        mouse(SDL_MOUSEBUTTONUP, 100, 350);
        mouse(SDL_MOUSEBUTTONDOWN, 880, 10);  // the right bar
        mouse(SDL_MOUSEBUTTONUP, 880, 10);
        mouse(SDL_MOUSEBUTTONDOWN, 450, 350);  // the canvas's centre
        mouse(SDL_MOUSEMOTION, 100, 350);
        mouse(SDL_MOUSEBUTTONUP, 890, 0);
    });
    // 450 - 253 = 197 of 394 pixels: x 320; 100 on the bar: (100 - 253) * 640 / 394.
    EXPECT_EQ(layer->seen,
              (std::vector<std::string>{"began 320,568", "moved -249,568", "ended 1035,1136"}));
    EXPECT_EQ(frameSize, engine::Size(394, 700)) << "labels are drawn for the canvas's pixels";
}

// Focus: losing it cancels the touch at once and tells the game after a
// moment, unless the window was minimised meanwhile (X11 takes the focus
// first, then reports the minimising) or got the focus straight back.
TEST_F(WindowTest, LosingFocusCancelsTheTouchAndTellsTheGameUnlessMinimised) {
    using namespace sdlevent;
    auto layer = InputRecorder::make();
    enginetest::TestApp app;
    std::vector<int> lossesAt;  // focus losses told, read at frames 40, 80, 120
    runRecordedWindow(app, layer, 320, 568, 120, [&](int frame, SDL_Window*) {
        switch (frame) {
            case 10:
                mouse(SDL_MOUSEBUTTONDOWN, 160, 284);
                window(SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case 40:
                lossesAt.push_back(app.focusLosses);
                window(SDL_WINDOWEVENT_FOCUS_LOST);
                window(SDL_WINDOWEVENT_MINIMIZED);
                break;
            case 42:
                window(SDL_WINDOWEVENT_RESTORED);
                window(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 80:
                lossesAt.push_back(app.focusLosses);
                window(SDL_WINDOWEVENT_FOCUS_LOST);
                window(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 120:
                lossesAt.push_back(app.focusLosses);
                break;
        }
    });
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 320,568", "cancelled"}));
    EXPECT_EQ(lossesAt, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

// F11 and Alt+Enter switch full screen; Alt+Enter is not also an Enter, and
// a plain Enter still is. Ctrl+Q ends the run as closing the window does, and
// is not a Q.
TEST_F(WindowTest, FullScreenKeysAndCtrlQ) {
    using namespace sdlevent;
    auto layer = InputRecorder::make();
    enginetest::TestApp app;
    std::vector<bool> full;
    std::vector<std::string> sizes;
    const int frames = runRecordedWindow(app, layer, 320, 568, 60, [&](int frame, SDL_Window* w) {
        auto fullScreen = [w] {
            return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                   SDL_WINDOW_FULLSCREEN_DESKTOP;
        };
        if (frame == 2 || frame == 10) {
            int width = 0, height = 0;
            SDL_GetWindowSize(w, &width, &height);
            sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
        switch (frame) {
            case 2:
                full.push_back(fullScreen());
                key(SDLK_F11);
                break;
            case 6:
                full.push_back(fullScreen());
                key(SDLK_RETURN, KMOD_LALT);
                break;
            case 10:
                full.push_back(fullScreen());
                key(SDLK_KP_ENTER, KMOD_RALT);
                break;
            case 14:
                full.push_back(fullScreen());
                key(SDLK_RETURN);
                key(SDLK_q, KMOD_LCTRL);
                key(SDLK_q);  // never read: the run has ended
                break;
        }
    });
    EXPECT_EQ(full, (std::vector<bool>{false, true, false, true}));
    // Out of full screen the window has its own size again, also where no
    // window manager ever made it full screen (Xvfb alone).
    EXPECT_EQ(sizes, (std::vector<std::string>{"320x568", "320x568"}));
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"key enter"}));
    EXPECT_EQ(frames, 14) << "Ctrl+Q ends the run before the next frame";
}

// The loop's catch-up after a stall: the steps that are due run one after
// another, with the input that came meanwhile handled between them, and the
// time beyond the catch-up cap still reaches the clock.
TEST_F(WindowTest, CatchUpPollsInputBetweenStepsAndKeepsTheClockHonest) {
    using namespace sdlevent;
    auto layer = InputRecorder::make();
    enginetest::TestApp app;
    engine::Clock& clock = engine::Clock::getInstance();
    std::size_t seenAtFrame6 = 0;
    double beforeStall = 0, atFrame40 = 0;
    runRecordedWindow(app, layer, 320, 568, 40, [&](int frame, SDL_Window*) {
        switch (frame) {
            case 4:
                SDL_Delay(120);  // a stall of about seven frames
                break;
            case 5:  // the first of the steps caught up
                key(SDLK_LEFT);
                break;
            case 6:
                seenAtFrame6 = layer->seen.size();
                break;
            case 10:
                beforeStall = clock.now();
                SDL_Delay(1000);  // far beyond the catch-up cap of 0.25 s
                break;
            case 40:
                atFrame40 = clock.now();
                break;
        }
    });
    EXPECT_EQ(seenAtFrame6, 1u) << "the key came between two caught-up steps";
    // 30 steps are half a second; the clock has the stalled second besides.
    EXPECT_GE(atFrame40 - beforeStall, 1.0) << "the dropped time reached the clock";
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

// SDL reports a new output device through the window's event loop: after a
// failed open the next sound request tries the device again; a new recording
// device does not count. Both ways the device fails: SDL's audio cannot start
// (no such driver), or it starts and the device does not open (the disk
// driver's file cannot be made; that driver reports its own devices as it
// starts, which costs one more try, failed as well).
TEST_F(WindowTest, AnOutputDeviceReportedToTheLoopIsTriedAgain) {
    searchResourcesInTempDir();
    std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "data" / "tone.ogg",
                               tempDir() / "tone.ogg");
    const std::string noFile = (tempDir() / "no-such-folder" / "sound.raw").string();
    const std::string file = (tempDir() / "sound.raw").string();
    const auto deviceAdded = [](bool capture) {
        SDL_Event e{};
        e.type = SDL_AUDIODEVICEADDED;
        e.adevice.iscapture = capture ? 1 : 0;
        sdlevent::push(e);
    };
    const struct {
        const char* name;
        const char* driver;
    } failures[] = {
        {"SDL's audio cannot start", "no-such-driver"},
        {"the device does not open", "disk"},
    };
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        audio.end();
        logLines.clear();
        setenv("SDL_AUDIODRIVER", failure.driver, 1);
        setenv("SDL_DISKAUDIOFILE", noFile.c_str(), 1);
        std::string played;  // a sound request each frame: '+' heard, '-' silent
        enginetest::TestApp app;
        const auto onFrame = [&](int frame, SDL_Window*) {
            audio.playEffect("tone.ogg");
            played += audio.recentEvents().back().ok ? '+' : '-';
            if (frame == 3) {  // the device would open from now on
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
                deviceAdded(true);
            }
            if (frame == 10) deviceAdded(false);
        };
        EXPECT_EQ(runRecordedWindow(app, InputRecorder::make(), 320, 568, 14, onFrame), 14);
        audio.end();
        EXPECT_EQ(played.substr(0, 10), "----------") << played;
        EXPECT_EQ(played.size() == 14 ? played.back() : '?', '+') << played;
        EXPECT_EQ(logCount("the game runs silent"), 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace

namespace {

// A controller plugged in while the game runs, as SDL's virtual joystick
// (buttons in SDL's controller order, axes: left stick x, then y).
class VirtualPad {
  public:
    bool plugIn() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ < 0) return false;
        joystick_ = SDL_JoystickOpen(index_);
        return joystick_ != nullptr;
    }
    void unplug() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }
    ~VirtualPad() { unplug(); }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    // x to the right, y down, as SDL's axes go.
    void stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, Sint16(y * 32767));
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace

// A controller's buttons and stick reach the game as keys; it can be plugged
// in and out while the game runs.
TEST_F(WindowTest, AControllerPluggedInWhileRunningSendsItsKeys) {
    // The suite's windows share one display, so this one may not have the
    // focus, and SDL drops a controller's events for a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    auto layer = InputRecorder::make();
    enginetest::TestApp app;
    VirtualPad pad;
    bool plugged = false;
    // Each step sets the controller, and the next frame reads what came.
    const std::vector<std::function<void()>> steps = {
        [&] { plugged = pad.plugIn(); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_A, true); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_A, false); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_B, true); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_START, true); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_X, true); },  // not one the game uses
        [&] { pad.stick(1.f, 0.f); },                        // a push to the right
        [&] { pad.stick(0.9f, 0.1f); },                      // still out: no second push
        [&] { pad.stick(0.f, 0.f); },                        // back to the centre
        [&] { pad.stick(0.f, -1.f); },                       // up (SDL's y is down)
        [&] { pad.unplug(); },
        [&] { pad.plugIn(); },
        [&] { pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); },
    };
    runRecordedWindow(app, layer, 320, 568, int(steps.size()) * 3 + 6, [&](int frame, SDL_Window*) {
        if (frame % 3 == 0 && frame / 3 <= int(steps.size())) steps[std::size_t(frame / 3 - 1)]();
    });
    ASSERT_TRUE(plugged) << SDL_GetError();
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"key enter", "back", "key p", "key left",
                                                     "key right", "key up", "key down"}));
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

// The stick's pushes: one press a push, the stick back near the centre
// before the next; the main axis picks the arrow.
TEST(GamepadTest, TheStickPushesOnceUntilItComesBack) {
    const struct {
        float x, y;
        const char* pressed;  // "" for none
    } moves[] = {
        {0.5f, 0.f, ""},        // not far enough
        {0.7f, 0.2f, "right"},  // a push
        {1.f, 0.f, ""},         // held out
        {0.4f, 0.f, ""},        // on its way back, not at the centre yet
        {0.7f, 0.f, ""},        // so this is still the same push
        {0.1f, 0.2f, ""},       // the centre
        {-0.3f, 0.8f, "up"},    // y is up; the main axis decides
        {0.f, 0.f, ""},        {-0.9f, -0.6f, "left"}, {0.f, 0.f, ""}, {0.f, -1.f, "down"},
    };
    engine::Gamepad pad;
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.x) + ", " + std::to_string(m.y));
        engine::KeyCode key = engine::KeyCode::Back;
        const bool pressed = pad.stickMoved(m.x, m.y, key);
        EXPECT_EQ(pressed ? engine::keyName(key) : std::string(), m.pressed);
    }
}

// The window comes back as the player left it: size, place and full screen,
// kept in the config folder. The command line wins for its run and leaves
// the memory alone; a size that no longer fits a screen, or a file that
// cannot be read, gives the default window.
TEST_F(WindowTest, TheWindowRemembersItsSizePlaceAndFullScreen) {
    const std::filesystem::path config = tempDir() / "config";
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::filesystem::path memory = config / "thegame" / "window";
    auto readMemory = [&] {
        std::ifstream in(memory);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Seen {
        int w = 0, h = 0, x = 0, y = 0;
        bool full = false;
    };
    // One run: what the window was at its first frame; `change` runs at the
    // third, and the run ends a few frames after the window shows what
    // `done` waits for (a loaded X server can take many frames to carry a
    // change out), or after ten seconds of frames.
    using Check = std::function<bool(SDL_Window*)>;
    auto run = [&](RunOptions o, const std::function<void(SDL_Window*)>& change,
                   const Check& done = {}) {
        o.configName = "thegame";
        Seen seen;
        int frame = 0;
        int endAt = 0;
        enginetest::TestApp app;
        app.onLaunch = [&] {
            auto scene = engine::Scene::create();
            scene->schedule("look", [&](float) {
                SDL_Window* w = openWindow();
                if (++frame == 1) {
                    SDL_GetWindowSize(w, &seen.w, &seen.h);
                    SDL_GetWindowPosition(w, &seen.x, &seen.y);
                    seen.full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
                }
                if (frame == 3 && change) change(w);
                if (endAt == 0 && frame >= 3 && (!done || done(w))) endAt = frame + 10;
                if (frame == endAt || frame == 600) director().end();
            });
            director().runWithScene(scene);
            return true;
        };
        EXPECT_EQ(engine::runApplication(app, o), 0);
        return seen;
    };
    auto sizedTo = [](int w, int h) {
        return [w, h](SDL_Window* window) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            return ww == w && wh == h;
        };
    };

    const Seen first = run(
        RunOptions(),
        [](SDL_Window* w) {
            SDL_SetWindowSize(w, 400, 700);
            SDL_SetWindowPosition(w, 30, 40);
        },
        [&](SDL_Window* w) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(w, &x, &y);
            return sizedTo(400, 700)(w) && x == 30 && y == 40;
        });
    EXPECT_EQ(first.h, 1260) << "no memory yet: 90% of the screen's height";
    EXPECT_EQ(readMemory(), "width 400\nheight 700\nx 30\ny 40\nfullscreen 0\n");

    Seen again = run(
        RunOptions(),
        [](SDL_Window* w) { SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP); },
        [](SDL_Window* w) { return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0; });
    EXPECT_EQ(again.w, 400);
    EXPECT_EQ(again.h, 700);
    EXPECT_EQ(again.x, 30);
    EXPECT_EQ(again.y, 40);
    EXPECT_EQ(readMemory(), "width 400\nheight 700\nx 30\ny 40\nfullscreen 1\n")
        << "full screen keeps the window's own size for later";

    again = run(RunOptions(), {});
    EXPECT_TRUE(again.full);

    RunOptions sized;
    sized.windowWidth = 320;
    sized.windowHeight = 568;
    again = run(
        sized, [](SDL_Window* w) { SDL_SetWindowSize(w, 500, 900); }, sizedTo(500, 900));
    EXPECT_EQ(again.w, 320);
    EXPECT_FALSE(again.full);
    EXPECT_EQ(readMemory(), "width 400\nheight 700\nx 30\ny 40\nfullscreen 1\n")
        << "--window is for its run only";

    for (const char* bad : {"width 5000\nheight 9000\nfullscreen 0\n", "width 400\nheight\n",
                            "width 100\nheight 100\nfullscreen 0\n", "garbage"}) {
        SCOPED_TRACE(bad);
        std::ofstream(memory) << bad;
        again = run(RunOptions(), {});
        EXPECT_EQ(again.h, 1260) << "the default window";
        EXPECT_FALSE(again.full);
    }

    if (saved)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
