// Named notifications: who hears a post, and what a callback may change while
// the post is running.

#include "engine/NotificationCenter.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"

#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/RenderResources.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::NotificationCenter;

// Observers are owned by slots of this fixture; every slot is removed after
// the test, so the process-wide centre starts each test empty of them.
class NotificationTest : public enginetest::EngineTest {
  protected:
    void TearDown() override {
        for (const int& slot : owners) center().removeObserver(&slot);
        EngineTest::TearDown();
    }

  public:  // the case tables below reach the fixture through a reference
    static NotificationCenter& center() { return NotificationCenter::getInstance(); }
    const void* owner(int i) { return &owners[i]; }
    // Registers owner i under `name`; its callback records "i:name", then runs `also`.
    void watch(int i, const std::string& name, std::function<void()> also = {}) {
        center().addObserver(owner(i), name, [this, i, name, also] {
            heard.push_back(std::to_string(i) + ":" + name);
            if (also) also();
        });
    }
    std::vector<std::string> takeHeard() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
    using Heard = std::vector<std::string>;

    int owners[6] = {};
    Heard heard;
};

TEST_F(NotificationTest, APostReachesTheObserversOfItsNameInTheOrderTheyCame) {
    watch(2, "a");
    watch(0, "b");
    watch(1, "a");
    watch(0, "a");
    center().postNotification("a");
    EXPECT_EQ(takeHeard(), (Heard{"2:a", "1:a", "0:a"}));
    center().postNotification("b");
    center().postNotification("nobody listens");
    EXPECT_EQ(takeHeard(), (Heard{"0:b"}));

    center().removeObserver(owner(0));  // every name of that owner
    center().removeObserver(owner(5));  // never registered: nothing happens
    center().postNotification("a");
    center().postNotification("b");
    EXPECT_EQ(takeHeard(), (Heard{"2:a", "1:a"}));
}

TEST_F(NotificationTest, TheSameOwnerAndNameAgainReplacesTheCallback) {
    watch(0, "a");
    int replaced = 0;
    center().addObserver(owner(0), "a", [&replaced] { ++replaced; });
    center().postNotification("a");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(replaced, 1);
}

TEST_F(NotificationTest, AnObserverWithoutOwnerOrCallbackIsRefusedWithALine) {
    center().addObserver(nullptr, "a", [this] { heard.push_back("ownerless"); });
    center().addObserver(owner(0), "a", std::function<void()>());
    center().postNotification("a");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(logCount("notification observer for \"a\" refused: no owner"), 1);
    EXPECT_EQ(logCount("notification observer for \"a\" refused: no callback"), 1);
}

// What a callback changes while a post runs: additions hear the next post
// only; removals are never called again, not even later in the running post.
TEST_F(NotificationTest, ChangesMadeByACallbackDuringAPost) {
    struct Case {
        const char* what;
        std::function<void(NotificationTest&)> setUp;
        Heard first, second;
    };
    const Case cases[] = {
        {"adds an observer",
         [](NotificationTest& t) { t.watch(0, "a", [&t] { t.watch(1, "a"); }); },
         {"0:a"},
         {"0:a", "1:a"}},
        {"adds itself again under the same name",
         [](NotificationTest& t) { t.watch(0, "a", [&t] { t.watch(0, "a"); }); },
         {"0:a"},
         {"0:a"}},
        {"removes itself",
         [](NotificationTest& t) {
             t.watch(0, "a", [&t] { t.center().removeObserver(t.owner(0)); });
             t.watch(1, "a");
         },
         {"0:a", "1:a"},
         {"1:a"}},
        {"removes a later observer",
         [](NotificationTest& t) {
             t.watch(0, "a", [&t] { t.center().removeObserver(t.owner(1)); });
             t.watch(1, "a");
             t.watch(2, "a");
         },
         {"0:a", "2:a"},
         {"0:a", "2:a"}},
        {"adds and removes the same owner",
         [](NotificationTest& t) {
             t.watch(0, "a", [&t] {
                 t.watch(1, "a");
                 t.center().removeObserver(t.owner(1));
             });
         },
         {"0:a"},
         {"0:a"}},
        {"removes an owner and adds it back",
         [](NotificationTest& t) {
             auto once = std::make_shared<bool>(false);
             t.watch(0, "a", [&t, once] {
                 if (std::exchange(*once, true)) return;
                 t.center().removeObserver(t.owner(1));
                 t.watch(1, "a");
             });
             t.watch(1, "a");
         },
         {"0:a"},
         {"0:a", "1:a"}},
        {"posts another name, whose callback adds an observer",
         [](NotificationTest& t) {
             t.watch(0, "a", [&t] { t.center().postNotification("b"); });
             t.watch(1, "b", [&t] { t.watch(2, "a"); });
         },
         {"0:a", "1:b"},
         {"0:a", "1:b", "2:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp(*this);
        center().postNotification("a");
        EXPECT_EQ(takeHeard(), c.first);
        center().postNotification("a");
        EXPECT_EQ(takeHeard(), c.second);
        for (const int& slot : owners) center().removeObserver(&slot);
        takeHeard();
    }
}

// A callback that destroys another observer's owner: the destroyed one unhooks
// itself and is not called (under AddressSanitizer a call would be a
// use after free).
TEST_F(NotificationTest, AnOwnerDestroyedByACallbackIsNotCalled) {
    struct Watcher {
        explicit Watcher(std::vector<std::string>& log) : log_(log) {
            NotificationCenter::getInstance().addObserver(this, "a",
                                                          [this] { log_.push_back(*text_); });
        }
        ~Watcher() { NotificationCenter::getInstance().removeObserver(this); }
        std::vector<std::string>& log_;
        std::unique_ptr<std::string> text_ = std::make_unique<std::string>("watcher");
    };
    std::unique_ptr<Watcher> watcher;
    watch(0, "a", [&watcher] { watcher.reset(); });
    watcher = std::make_unique<Watcher>(heard);
    center().postNotification("a");
    EXPECT_EQ(watcher, nullptr);
    EXPECT_EQ(takeHeard(), (Heard{"0:a"}));
}

// After the drawing context is rebuilt the scene draws as before, and the
// rebuild is announced once.
TEST_F(NotificationTest, RebuildingRenderResourcesRedrawsTheSameFrameAndTellsOnce) {
    const std::string picture = writeBmpWith("stripes.bmp", 40, 30, [](int x, int) {
        return x < 20 ? engine::Color3B{200, 30, 30} : engine::Color3B{30, 30, 200};
    });
    engine::Headless headless;
    enginetest::TestApp app;
    app.onLaunch = [&picture] {
        auto scene = engine::Scene::create();
        auto sprite = engine::Sprite::create(picture);
        if (!sprite) return false;
        sprite->setPosition(engine::Point(320, 568));
        scene->addChild(sprite);
        engine::Director::getInstance().runWithScene(scene);
        return true;
    };
    ASSERT_TRUE(headless.start(&app));
    int told = 0;
    center().addObserver(owner(0), engine::kEventComeToForeground, [&told] { ++told; });
    const int probes[][2] = {{310, 568}, {330, 568}, {10, 10}};
    std::vector<engine::Color4B> before;
    for (const auto& p : probes) before.push_back(headless.pixel(p[0], p[1]));
    EXPECT_EQ(before[0].r, 200);
    EXPECT_EQ(before[1].b, 200);

    engine::rebuildRenderResources();
    EXPECT_EQ(told, 1);
    headless.render();
    for (std::size_t i = 0; i < before.size(); ++i) {
        engine::Color4B after = headless.pixel(probes[i][0], probes[i][1]);
        EXPECT_EQ(after.r, before[i].r) << i;
        EXPECT_EQ(after.g, before[i].g) << i;
        EXPECT_EQ(after.b, before[i].b) << i;
    }
}

}  // namespace
