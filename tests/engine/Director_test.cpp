/*
 * Checks the director: scene changes with their fade, touch and key delivery, coordinate
 * conversion, the frame interval and the clock. Most tests build scenes from layers that count
 * what reaches them, hand a scene to the director, send input or step frames, and read the
 * counters. A scene change starts a fade of 12 frames at 1/60 s, with the swap in the middle, so
 * tests step 12 frames to get to the far side of one. The layers are held by the tests as well as
 * by their scenes, which lets the counters be read after a scene has been released.
 */
#include "engine/Director.h"

#include "EngineTestUtil.h"

#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

// Accepts each touch offered to it and counts the callbacks, so a test can tell an input that was
// dropped from one that went to another layer. The input kinds are off until a test enables them.
class Catcher : public Layer {
  public:
    // Returning true claims the touch, which makes the layer the one that is told of its end or
    // cancellation.
    bool onTouchBegan(Touch&) override { return ++began, true; }
    void onTouchEnded(Touch&) override { ++ended; }
    void onTouchCancelled(Touch&) override { ++cancelled; }
    void onBackKey() override { ++back; }
    void onMenuKey() override { ++menu; }
    void onKeyDown(KeyCode key) override {
        keys.push_back(key);
        // The key is recorded before the hook runs, because the hook may change which layers are
        // listening.
        if (onKey) onKey(key);
    }
    void onEnter() override {
        ++entered;
        Layer::onEnter();
    }
    void onExit() override {
        Layer::onExit();
        ++exited;
    }
    int began = 0, ended = 0, cancelled = 0, back = 0, menu = 0, entered = 0, exited = 0;
    std::vector<KeyCode> keys;
    std::function<void(KeyCode)> onKey;
};

// Hands the layer back through the parameter and the scene as the result. Touch and keypad are on,
// but not the keyboard, so these layers hear the back and menu keys and no key downs.
RefPtr<Scene> sceneWith(RefPtr<Catcher>& layer) {
    auto scene = Scene::create();
    layer = makeRef<Catcher>();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    return scene;
}

}  // namespace

using DirectorTest = EngineTest;

TEST_F(DirectorTest, FirstSceneEntersAtOnce) {
    RefPtr<Catcher> a;
    director().runWithScene(sceneWith(a));
    EXPECT_EQ(a->entered, 1);
    EXPECT_TRUE(a->isRunning());
    // No frame has been stepped, so the scene must take input straight after being run.
    tap(5, 5);
    EXPECT_EQ(a->began, 1);
}

TEST_F(DirectorTest, ReplaceFadesThroughBlackInPointTwoSecondsAndBlocksTouches) {
    RefPtr<Catcher> a, b;
    auto first = sceneWith(a);
    director().runWithScene(first);
    auto second = sceneWith(b);
    director().replaceScene(second);
    EXPECT_TRUE(director().isInSceneFade());
    EXPECT_EQ(director().getRunningScene(), first.get());  // until the swap
    EXPECT_EQ(director().getNextScene(), second.get());

    RecordingRenderer r;
    std::vector<int> cover;
    // Stays -1 until the new scene is running, then holds the frame of the swap.
    int swappedAt = -1;
    for (int f = 1; f <= 12; ++f) {
        frames(1);
        if (f == 11) {
            EXPECT_TRUE(director().isInSceneFade());
        }
        // Input is sent on frames 1 to 11. The fade ends with frame 12, after which the new scene
        // would rightly receive it.
        if (f < 12) {
            tap(5, 5);
            director().handleKey(KeyCode::Back);
            director().handleKey(KeyCode::Left);
        }
        r.fills.clear();
        director().drawScene(r);
        // The cover is painted over the scene, so it is the last fill of the drawing; no fill at
        // all counts as fully clear.
        cover.push_back(r.fills.empty() ? 0 : r.fills.back().colour.a);
        if (swappedAt < 0 && director().getRunningScene() == second.get()) swappedAt = f;
        // The next scene is reported up to the swap and is null from then on, although the fade
        // still has six frames to run.
        EXPECT_EQ(director().getNextScene(), swappedAt < 0 ? second.get() : nullptr) << f;
    }
    EXPECT_EQ(swappedAt, 6);  // 0.1 s at 1/60 s a frame
    EXPECT_FALSE(director().isInSceneFade());
    // One sixth of the way to black: 255 / 6 = 42.5, rounded to 43. The fifth frame gives 255 * 5
    // / 6 = 212.5, rounded to 213.
    EXPECT_EQ(cover.front(), 43);  // darkening
    EXPECT_EQ(cover[4], 213);
    EXPECT_EQ(cover[5], 255);  // black at the swap
    EXPECT_EQ(cover.back(), 0);
    EXPECT_EQ(a->began + b->began, 0);
    EXPECT_EQ(a->back + b->back, 0);
    EXPECT_TRUE(a->keys.empty() && b->keys.empty()) << "key downs are dropped during the fade";
    EXPECT_EQ(a->exited, 1);
    EXPECT_EQ(b->entered, 1);
    tap(5, 5);
    EXPECT_EQ(b->began, 1);
}

TEST_F(DirectorTest, TheOldSceneIsCleanedUpAndReleased) {
    RefPtr<Catcher> a, b;
    auto first = sceneWith(a);
    int ticks = 0;
    // A timer on the scene itself shows whether the old scene still gets time after the change.
    first->schedule("t", [&](float) { ++ticks; });
    director().runWithScene(first);
    Scene* raw = first.get();
    // Without this the test's own reference would keep the scene, and with it the layer, alive and
    // spoil the count below.
    first.reset();
    director().replaceScene(sceneWith(b));
    frames(12);
    const int seen = ticks;
    // The pointer is compared and not followed, since the scene it named has been released.
    EXPECT_FALSE(raw == director().getRunningScene());
    EXPECT_EQ(a->referenceCount(), 1);  // only this test holds the old layer now
    EXPECT_FALSE(a->isRunning());
    frames(5);
    EXPECT_EQ(ticks, seen);
}

TEST_F(DirectorTest, ATouchHeldAcrossASceneChangeIsCancelled) {
    RefPtr<Catcher> a, b;
    director().runWithScene(sceneWith(a));
    down(5, 5);
    director().replaceScene(sceneWith(b));
    // The cancel comes from the replace call itself, before a frame passes, as no touch is being
    // delivered at that moment.
    EXPECT_EQ(a->cancelled, 1);
    frames(12);
    up(5, 5);  // the end of the old touch goes nowhere
    EXPECT_EQ(a->ended + b->ended, 0);
}

TEST_F(DirectorTest, ReplacingTwiceDuringAFadeShowsTheLatest) {
    RefPtr<Catcher> a, b, c;
    director().runWithScene(sceneWith(a));
    director().replaceScene(sceneWith(b));
    // Two frames in, the swap on frame 6 is still ahead, so the waiting scene can be exchanged
    // without having entered.
    frames(2);
    auto third = sceneWith(c);
    director().replaceScene(third);
    frames(12);
    EXPECT_EQ(director().getRunningScene(), third.get());
    EXPECT_EQ(b->entered, 0);
}

TEST_F(DirectorTest, KeysReachTheRunningScenesKeyEnabledLayers) {
    RefPtr<Catcher> a;
    auto scene = sceneWith(a);
    auto quiet = makeRef<Catcher>();  // keypad off
    scene->addChild(quiet);
    director().runWithScene(scene);
    director().handleKey(KeyCode::Back);
    director().handleKey(KeyCode::Menu);
    director().handleKey(KeyCode::Back);
    EXPECT_EQ(a->back, 2);
    EXPECT_EQ(a->menu, 1);
    EXPECT_EQ(quiet->back, 0);
}

// Key downs go to the layers with the keyboard on, the phone's keys to those
// with the keypad on. Who hears a key is settled before the first hears it.
TEST_F(DirectorTest, KeyDownsReachKeyboardLayersAndChangesDuringOneTakeEffectAfterIt) {
    auto scene = Scene::create();
    // Adds layers in the order of the calls, which puts the layer that makes the changes ahead of
    // those it changes.
    auto keyboard = [&] {
        auto l = makeRef<Catcher>();
        l->setKeyboardEnabled(true);
        scene->addChild(l);
        return l;
    };
    RefPtr<Catcher> first = keyboard(), removed = keyboard(), silenced = keyboard();
    auto keypadOnly = makeRef<Catcher>();
    keypadOnly->setKeypadEnabled(true);
    scene->addChild(keypadOnly);
    RefPtr<Catcher> added;
    first->onKey = [&](KeyCode) {
        // The hook runs again for the second key, so it must not remove the layer twice; the check
        // on the added layer below likewise keeps a second one from being made.
        if (removed->getParent() != nullptr) removed->removeFromParent();
        silenced->setKeyboardEnabled(false);
        if (!added) added = keyboard();
    };
    director().runWithScene(scene);

    director().handleKey(KeyCode::A);
    EXPECT_EQ(first->keys, std::vector<KeyCode>{KeyCode::A});
    EXPECT_TRUE(removed->keys.empty()) << "removed before its turn: it hears nothing";
    EXPECT_TRUE(silenced->keys.empty()) << "its keyboard turned off before its turn";
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->keys.empty()) << "added during the key: it hears the next one";
    EXPECT_TRUE(keypadOnly->keys.empty());

    director().handleKey(KeyCode::Right);
    director().handleKey(KeyCode::Back);
    // Its list starts with the second key: joining during the first did not let it hear that one
    // late.
    EXPECT_EQ(added->keys, std::vector<KeyCode>{KeyCode::Right});
    EXPECT_EQ(first->keys.size(), 2u) << "the back key is not a key down";
    EXPECT_EQ(keypadOnly->back, 1);
    EXPECT_EQ(first->back, 0);
    // Also shows that the director keeps no reference to its listeners once a key has been
    // delivered.
    EXPECT_EQ(removed->referenceCount(), 1) << "only the test holds the removed layer";
}

TEST_F(DirectorTest, KeyNamesReadBothWays) {
    struct Case {
        const char* name;
        bool known;
        KeyCode key;
    };
    // Letters are accepted in either case, while the longer names match in lower case alone: "D"
    // is known and "Left" is not.
    const Case cases[] = {{"left", true, KeyCode::Left},
                          {"right", true, KeyCode::Right},
                          {"a", true, KeyCode::A},
                          {"D", true, KeyCode::D},
                          {"z", true, KeyCode::Z},
                          {"p", true, KeyCode::P},
                          {"back", true, KeyCode::Back},
                          {"enter", true, KeyCode::Enter},
                          {"space", true, KeyCode::Space},
                          {"", false, {}},
                          {"1", false, {}},
                          {"Left", false, {}},
                          {"aa", false, {}},
                          {"[", false, {}}};
    for (const Case& c : cases) {
        // Starts from a key that no row expects, so a lookup that reports success without setting
        // the key is noticed.
        KeyCode key = KeyCode::Menu;
        EXPECT_EQ(keyForName(c.name, key), c.known) << c.name;
        if (!c.known) continue;
        EXPECT_EQ(key, c.key) << c.name;
        KeyCode again = KeyCode::Menu;
        // The name given for a key must lead back to that key, though it need not be the spelling
        // of the row: "a" and "A" may share one.
        EXPECT_TRUE(keyForName(keyName(key), again)) << c.name;
        EXPECT_EQ(again, key) << c.name;
    }
}

TEST_F(DirectorTest, DesignResolutionIsExactFit) {
    director().setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
    director().setFrameSize(320, 568);
    EXPECT_EQ(director().getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(director().getWinSize(), Size(640, 1136));
    EXPECT_EQ(director().getVisibleOrigin(), Point(0, 0));
    struct Case {
        Point window;
        Point design;
    };
    // The window is half the design size on both axes, and window y runs down while design y runs
    // up. So (160, 142) becomes x = 160 * 2 = 320 and y = 1136 - 142 * 2 = 852.
    const Case cases[] = {{{0, 0}, {0, 1136}}, {{320, 568}, {640, 0}}, {{160, 142}, {320, 852}}};
    for (const Case& c : cases) {
        EXPECT_EQ(director().convertToGL(c.window), c.design) << c.window.x << "," << c.window.y;
        EXPECT_EQ(director().convertToUI(c.design), c.window) << c.window.x << "," << c.window.y;
    }
}

TEST_F(DirectorTest, AnimationIntervalLoopAndEnd) {
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
    director().setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30.0);
    // An interval of zero must leave the former value in place, here 1/30 s.
    director().setAnimationInterval(0);  // refused
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30.0);
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    director().startAnimation();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().isEndRequested());
    director().end();
    EXPECT_TRUE(director().isEndRequested());
}

TEST_F(DirectorTest, ClockGivesFrameTimeAndWholeWallSeconds) {
    auto& clock = Clock::getInstance();
    clock.setWallBase(1000);
    EXPECT_EQ(clock.wallSeconds(), 1000);
    // 59 frames are about 0.983 s, and part of a second does not count.
    frames(59);
    EXPECT_EQ(clock.wallSeconds(), 1000);
    frames(1);
    // Sixty frame times added up may fall a hair short of 1 s, so a tiny push takes the clock
    // surely over the edge.
    clock.advance(1e-9);
    EXPECT_EQ(clock.wallSeconds(), 1001);
    clock.advance(-5);  // never backwards
    // 1 s plus 49.5 s is 50.5 s since the base, which gives 1050 in whole seconds. Had the
    // negative step been taken, it would be 1045.
    clock.advance(49.5);
    EXPECT_EQ(clock.wallSeconds(), 1050);
    EXPECT_NEAR(clock.now(), 50.5, 1e-6);

    // A restart (the offscreen driver starting) keeps a chosen wall second;
    // a reset forgets it and takes the real time again.
    clock.restart();
    EXPECT_EQ(clock.now(), 0.0);
    EXPECT_EQ(clock.wallSeconds(), 1000);
    clock.reset();
    EXPECT_GT(clock.wallSeconds(), 1000);
}

namespace {

// Records its touch callbacks, and whether a cancel arrived while one of its
// own callbacks was still running.
class Reentry : public Layer {
  public:
    // Optional hooks, run while the layer counts as inside its callback; an empty one is skipped.
    std::function<void()> onBegan, onMoved;
    std::vector<std::string> heard;
    bool cancelInsideCallback = false;
    bool onTouchBegan(Touch&) override {
        Scope s(this);
        heard.push_back("began");
        if (onBegan) onBegan();
        return true;
    }
    void onTouchMoved(Touch&) override {
        Scope s(this);
        heard.push_back("moved");
        if (onMoved) onMoved();
    }
    void onTouchEnded(Touch&) override { heard.push_back("ended"); }
    void onTouchCancelled(Touch&) override {
        heard.push_back("cancelled");
        // A cancel is noted as nested when a began or moved callback of this same layer has not
        // yet returned.
        if (inside_) cancelInsideCallback = true;
    }

  private:
    // Marks the layer as inside a callback until the callback returns, whichever way it leaves. It
    // is a flag and not a depth, so it suits callbacks that do not nest on one layer.
    struct Scope {
        explicit Scope(Reentry* r) : r_(r) { r_->inside_ = true; }
        ~Scope() { r_->inside_ = false; }
        Reentry* r_;
    };
    bool inside_ = false;
};

}  // namespace

TEST_F(DirectorTest, ASceneReplacedFromATouchHandlerCancelsAfterTheDispatch) {
    struct Case {
        const char* name;
        bool fromMove;
    };
    for (const Case& c : {Case{"from the began", false}, Case{"from a move", true}}) {
        // The first case leaves its replaced scene running, so the second one needs a director
        // without it.
        director().reset();
        auto first = Scene::create();
        auto layer = makeRef<Reentry>();
        layer->setTouchEnabled(true);
        // Lets the touch travel on to the watcher; a swallowed touch would stop at this layer and
        // leave the watcher nothing to hear.
        layer->setSwallowsTouches(false);
        first->addChild(layer);
        auto watcher = makeRef<Reentry>();  // served after the layer in the same dispatch
        watcher->setTouchEnabled(true);
        watcher->setTouchPriority(1);
        first->addChild(watcher);
        director().runWithScene(first);
        auto change = [&] { director().replaceScene(Scene::create()); };
        (c.fromMove ? layer->onMoved : layer->onBegan) = change;
        down(5, 5);
        if (c.fromMove) move(6, 6);
        // The fade starts at once although the request came from inside a handler; it is the
        // cancelling that waits.
        EXPECT_TRUE(director().isInSceneFade()) << c.name;
        EXPECT_FALSE(layer->cancelInsideCallback) << c.name;
        // One "cancelled" at the end shows that the cancel was put off, not lost, and was sent
        // once.
        const std::vector<std::string> expected =
            c.fromMove ? std::vector<std::string>{"began", "moved", "cancelled"}
                       : std::vector<std::string>{"began", "cancelled"};
        EXPECT_EQ(layer->heard, expected) << c.name;
        EXPECT_EQ(watcher->heard, expected) << c.name;  // the dispatch went on to its end
        frames(12);
        up(6, 6);  // the old touch's end reaches nobody
        EXPECT_EQ(layer->heard, expected) << c.name;
    }
}

TEST_F(DirectorTest, SingleTouchIgnoresASecondFinger) {
    RefPtr<Catcher> a;
    director().runWithScene(sceneWith(a));
    // The last argument is the finger's number, which decides whether an event belongs to the
    // touch in progress.
    director().handleTouch(TouchPhase::Began, {5, 5}, 0);
    director().handleTouch(TouchPhase::Began, {50, 50}, 1);  // second finger
    director().handleTouch(TouchPhase::Moved, {60, 60}, 1);
    director().handleTouch(TouchPhase::Ended, {60, 60}, 1);
    EXPECT_EQ(a->began, 1);
    EXPECT_EQ(a->cancelled, 0);
    EXPECT_EQ(a->ended, 0);
    // The first finger's touch is still open after all that the second one did, so its end arrives
    // as usual.
    director().handleTouch(TouchPhase::Ended, {7, 7}, 0);
    EXPECT_EQ(a->ended, 1);
    // With the first finger up, another finger starts a touch of its own.
    director().handleTouch(TouchPhase::Began, {9, 9}, 1);
    director().handleTouch(TouchPhase::Ended, {9, 9}, 1);
    EXPECT_EQ(a->began, 2);
    EXPECT_EQ(a->ended, 2);
    // The same finger beginning again means its end was lost: the old touch closes first.
    down(5, 5);
    // The cancel closes the touch begun just above, and this one then opens. With the two earlier
    // touches that makes four begun, two ended and one cancelled.
    down(6, 6);
    EXPECT_EQ(a->cancelled, 1);
    EXPECT_EQ(a->began, 4);
}
