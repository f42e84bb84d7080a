#include "engine/TouchDispatcher.h"

#include "EngineTestUtil.h"

#include "engine/Layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

// A layer that journals what it hears and claims when told to.
class Probe : public Layer {
  public:
    static RefPtr<Probe> create(std::string name, std::vector<std::string>* out, int priority,
                                bool claims = true, bool swallows = true) {
        RefPtr<Probe> p = makeRef<Probe>();
        p->name_ = std::move(name);
        p->out_ = out;
        p->claims_ = claims;
        p->setTouchPriority(priority);
        p->setSwallowsTouches(swallows);
        p->setTouchEnabled(true);
        return p;
    }
    bool onTouchBegan(Touch& t) override {
        out_->push_back(name_ + " began");
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch& t) override { out_->push_back(name_ + " moved"); }
    void onTouchEnded(Touch& t) override {
        out_->push_back(name_ + " ended");
        if (onEnded) onEnded();
    }
    void onTouchCancelled(Touch& t) override { out_->push_back(name_ + " cancelled"); }

    std::function<void()> onBegan, onEnded;
    std::string name_;
    std::vector<std::string>* out_ = nullptr;
    bool claims_ = true;
};

using Journal = std::vector<std::string>;

}  // namespace

class TouchDispatcherTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    RefPtr<Probe> add(const std::string& name, int priority, bool claims = true,
                      bool swallows = true) {
        auto p = Probe::create(name, &journal, priority, claims, swallows);
        scene->addChild(p);
        return p;
    }
    RefPtr<Scene> scene;
    Journal journal;
};

TEST_F(TouchDispatcherTest, LowerPriorityFirstAndEqualPrioritiesInRegistrationOrder) {
    add("round", 0, false);
    add("lost", -1, false);
    add("first", -3, false);
    add("second", -3, false);
    add("menu", -128, false);
    down(10, 10);
    EXPECT_EQ(journal,
              (Journal{"menu began", "first began", "second began", "lost began", "round began"}));
}

TEST_F(TouchDispatcherTest, SwallowingClaimHidesTheTouchAndTheClaimerGetsMovesAndEnd) {
    add("dialog", -150);
    add("menu", -128);
    down(1, 1);
    move(2, 2);
    up(3, 3);
    EXPECT_EQ(journal, (Journal{"dialog began", "dialog moved", "dialog ended"}));
}

TEST_F(TouchDispatcherTest, NonSwallowingClaimLetsLaterHandlersClaimToo) {
    add("watch", -5, true, false);
    add("skip", -4, false);
    add("round", 0);
    down(1, 1);
    up(1, 1);
    EXPECT_EQ(journal,
              (Journal{"watch began", "skip began", "round began", "watch ended", "round ended"}));
}

TEST_F(TouchDispatcherTest, AHandlerRemovedDuringDispatchHearsNothingMore) {
    auto a = add("a", -2, false);
    auto b = add("b", -1);
    a->onBegan = [&] { b->setTouchEnabled(false); };
    down(1, 1);
    up(1, 1);
    EXPECT_EQ(journal, (Journal{"a began"}));
    EXPECT_FALSE(director().getTouchDispatcher().hasHandler(b.get()));
}

TEST_F(TouchDispatcherTest, AHandlerAddedDuringDispatchJoinsAfterIt) {
    RefPtr<Probe> late;
    auto a = add("a", -2, false);
    a->onBegan = [&] {
        if (!late) late = add("late", -3);  // would be first, but not for this touch
    };
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"a began"}));
    journal.clear();
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"late began", "late ended"}));
}

TEST_F(TouchDispatcherTest, AClaimerThatRemovesItselfOnEndIsSafe) {
    auto dialog = add("dialog", -150);
    Probe* raw = dialog.get();
    dialog->onEnded = [raw] { raw->removeFromParent(); };
    dialog.reset();  // the scene holds it alone
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"dialog began", "dialog ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(director().getTouchDispatcher().handlerCount(), 0);
}

TEST_F(TouchDispatcherTest, LayersRegisterOnEnterAndLeaveOnExitOrTouchOff) {
    auto& d = director().getTouchDispatcher();
    auto p = Probe::create("p", &journal, 0);
    EXPECT_FALSE(d.hasHandler(p.get()));  // not running yet
    scene->addChild(p);
    EXPECT_TRUE(d.hasHandler(p.get()));
    p->setTouchEnabled(false);
    EXPECT_FALSE(d.hasHandler(p.get()));
    p->setTouchEnabled(true);
    EXPECT_TRUE(d.hasHandler(p.get()));
    p->removeFromParent();
    EXPECT_FALSE(d.hasHandler(p.get()));
    tap(1, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchDispatcherTest, ChangingPriorityReordersAHandlerAndSwallowingKeepsItsTurn) {
    auto a = add("a", 0);
    auto b = add("b", 1, false);
    auto c = add("c", 1);
    b->setTouchPriority(-1);
    a->setSwallowsTouches(false);
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"b began", "a began", "c began", "a ended", "c ended"}));
}

TEST_F(TouchDispatcherTest, TouchCarriesItsLocations) {
    Point start, prev, loc;
    class Where : public Layer {
      public:
        Point *s = nullptr, *p = nullptr, *l = nullptr;
        bool onTouchBegan(Touch&) override { return true; }
        void onTouchEnded(Touch& t) override {
            *s = t.getStartLocation();
            *p = t.getPreviousLocation();
            *l = t.getLocation();
        }
    };
    auto w = makeRef<Where>();
    w->s = &start;
    w->p = &prev;
    w->l = &loc;
    w->setTouchEnabled(true);
    scene->addChild(w);
    down(10, 20);
    move(30, 40);
    up(50, 60);
    EXPECT_EQ(start, Point(10, 20));
    EXPECT_EQ(prev, Point(30, 40));
    EXPECT_EQ(loc, Point(50, 60));
}
