/*
 * Sends touches through the engine's dispatcher and checks which layers hear them, and in what
 * order. Probe layers write each call they receive into a shared journal, and comparing it whole
 * catches missing, extra and misplaced calls alike. A layer takes part once it has touch enabled
 * and has entered the running scene, so the fixture starts a scene before a test adds its probes.
 * The first group of tests covers priorities, claiming, swallowing and changes made in the middle
 * of a dispatch. The second marks nodes as windows and checks that the topmost one decides who
 * hears a new touch.
 */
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
    // The journal is borrowed through a plain pointer, so it must outlive the touches sent to the
    // probe. Enabling touch here registers nothing yet; that happens when the probe enters a
    // running scene.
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
    // The call is journaled before the hook runs, so whatever the hook sets off is recorded after
    // it. The result decides whether this probe also gets the moves and the end of the touch.
    bool onTouchBegan(Touch& t) override {
        out_->push_back(name_ + " began");
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch& t) override { out_->push_back(name_ + " moved"); }
    void onTouchEnded(Touch& t) override {
        out_->push_back(name_ + " ended");
        // The hook comes last because it may take the probe out of the scene, and nothing here
        // uses the probe's members afterwards.
        if (onEnded) onEnded();
    }
    void onTouchCancelled(Touch& t) override { out_->push_back(name_ + " cancelled"); }

    // These hooks let a test change handlers or the scene from inside a dispatch, which is where
    // the ordering rules are hardest to keep.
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
    // The scene is already running, so adding the probe registers it at once. Probes added with
    // equal priority therefore stand in the order of these calls.
    RefPtr<Probe> add(const std::string& name, int priority, bool claims = true,
                      bool swallows = true) {
        auto p = Probe::create(name, &journal, priority, claims, swallows);
        scene->addChild(p);
        return p;
    }
    RefPtr<Scene> scene;
    Journal journal;
};

// Nobody claims, so the began passes through all five. They are added out of priority order, and
// "first" and "second" share -3, so both the sorting and the tie rule show in the journal.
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

// The dialog's -150 comes before the menu's -128. Its claim swallows the touch, so the menu does
// not even hear the began, and the rest of the touch goes to the dialog alone.
TEST_F(TouchDispatcherTest, SwallowingClaimHidesTheTouchAndTheClaimerGetsMovesAndEnd) {
    add("dialog", -150);
    add("menu", -128);
    down(1, 1);
    move(2, 2);
    up(3, 3);
    EXPECT_EQ(journal, (Journal{"dialog began", "dialog moved", "dialog ended"}));
}

// The first claimer does not swallow, so the touch travels on. "skip" hears the began but declines
// it and so gets no end, while the two claimers both do, in priority order.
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
    // The next handler in line is switched off while the touch is being handed round, so it must
    // be passed over although it was registered when the dispatch began.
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
    // The late layer registers in the middle of this tap and hears neither its began nor its end.
    // In the next tap its -3 puts it ahead of -2, and it claims and swallows, so "a" stays silent.
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"a began"}));
    journal.clear();
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"late began", "late ended"}));
}

TEST_F(TouchDispatcherTest, AClaimerThatRemovesItselfOnEndIsSafe) {
    auto dialog = add("dialog", -150);
    // The hook captures a plain pointer because a RefPtr would make the probe own a function that
    // owns the probe, and neither would ever be freed.
    Probe* raw = dialog.get();
    dialog->onEnded = [raw] { raw->removeFromParent(); };
    dialog.reset();  // the scene holds it alone
    // The probe drops out of the scene, its last known owner, while its own onTouchEnded is still
    // running. The dispatch has to get through that and leave no child and no handler behind.
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"dialog began", "dialog ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(director().getTouchDispatcher().handlerCount(), 0);
}

TEST_F(TouchDispatcherTest, LayersRegisterOnEnterAndLeaveOnExitOrTouchOff) {
    auto& d = director().getTouchDispatcher();
    auto p = Probe::create("p", &journal, 0);
    // Touch is already enabled at this point, which shows that the setting alone does not register
    // a layer outside a running scene.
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

// Moving "b" from 1 to -1 gives the order b, a, c. "b" does not claim, and "a" now claims without
// swallowing, so "c" hears the touch too and both "a" and "c" get the end.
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
        // A local class cannot use the test's local variables directly, so it writes through these
        // pointers, which must be set before the touch ends.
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
    // The previous location is that of the last move, (30, 40), while the start stays at (10, 20)
    // for the whole touch.
    EXPECT_EQ(prev, Point(30, 40));
    EXPECT_EQ(loc, Point(50, 60));
}

// ---- windows ----

namespace {
RefPtr<Node> windowNode() {
    auto w = Node::create();
    w->setWindow(true);
    return w;
}
}  // namespace

TEST_F(TouchDispatcherTest, TheTopmostWindowIsTheVisibleOneDrawnLast) {
    // Each case builds a small tree under the scene and names the window
    // that is drawn on top.
    struct Case {
        const char* what;
        // Returning a plain pointer works because the scene holds the window once it is added,
        // after the lambda's own reference has gone.
        std::function<Node*(Scene&)> build;  // answers the expected window
    };
    const std::vector<Case> cases = {
        {"no window", [](Scene&) -> Node* { return nullptr; }},
        {"higher z wins over a later arrival",
         [](Scene& s) -> Node* {
             auto high = windowNode();
             s.addChild(high, 5);
             s.addChild(windowNode(), 4);
             return high.get();
         }},
        {"equal z: the later arrival",
         [](Scene& s) -> Node* {
             s.addChild(windowNode(), 3);
             auto later = windowNode();
             s.addChild(later, 3);
             return later.get();
         }},
        {"reordering sends a window last among its z",
         [](Scene& s) -> Node* {
             auto first = windowNode();
             s.addChild(first, 3);
             s.addChild(windowNode(), 3);
             // The z stays at 3, but reordering still places the window behind its equals in the
             // list, so it is drawn last.
             s.reorderChild(first.get(), 3);
             return first.get();
         }},
        {"a hidden window does not count",
         [](Scene& s) -> Node* {
             auto shown = windowNode();
             s.addChild(shown, 1);
             auto hidden = windowNode();
             hidden->setVisible(false);
             s.addChild(hidden, 2);
             return shown.get();
         }},
        {"a window under a hidden parent does not count",
         [](Scene& s) -> Node* {
             auto shown = windowNode();
             s.addChild(shown, 1);
             auto parent = Node::create();
             parent->setVisible(false);
             parent->addChild(windowNode());
             s.addChild(parent, 2);
             return shown.get();
         }},
        {"a window inside a window is above it",
         [](Scene& s) -> Node* {
             auto outer = windowNode();
             auto inner = windowNode();
             outer->addChild(inner, 0);
             s.addChild(outer, 9);
             return inner.get();
         }},
        {"a window below its window parent (z < 0) is beneath it",
         [](Scene& s) -> Node* {
             auto outer = windowNode();
             // A child with negative z is drawn before its parent, so the outer window ends up on
             // top of the one inside it.
             outer->addChild(windowNode(), -1);
             s.addChild(outer, 9);
             return outer.get();
         }},
        {"depth does not matter, draw order does",
         [](Scene& s) -> Node* {
             auto deepParent = Node::create();
             auto deep = windowNode();
             deepParent->addChild(deep);
             // The nested window is drawn with its parent's branch at z 7, after the one at z 6,
             // although it lies a level deeper in the tree.
             s.addChild(deepParent, 7);
             auto shallow = windowNode();
             s.addChild(shallow, 6);
             return deep.get();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Windows left from the previous case would compete with the new ones, so the scene is
        // emptied first.
        scene->removeAllChildren();
        Node* expected = c.build(*scene);
        EXPECT_EQ(scene->findTopmostWindow(), expected);
        EXPECT_EQ(director().getTopmostWindow(), expected);
    }
}

// Among these probes just "round" claims, so the others let a began pass and the journal lists
// everyone allowed to hear it. Both windows have z 5 and "pause" arrives later, so it is on top.
// Its menu still precedes it by priority, -128 against -3.
TEST_F(TouchDispatcherTest, OnlyTheTopmostWindowAndWhatLiesInsideItHearABegan) {
    auto round = add("round", 0);
    auto roundMenu = add("round menu", -128, false);
    auto lost = Probe::create("lost", &journal, -1, false);
    lost->setWindow(true);
    auto lostMenu = Probe::create("lost menu", &journal, -128, false);
    lost->addChild(lostMenu);
    scene->addChild(lost, 5);
    auto pause = Probe::create("pause", &journal, -3, false);
    pause->setWindow(true);
    auto pauseMenu = Probe::create("pause menu", &journal, -128, false);
    pause->addChild(pauseMenu);
    scene->addChild(pause, 5);

    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"pause menu began", "pause began"}));

    journal.clear();  // the top window closes: the one beneath answers again
    pause->removeFromParent();
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"lost menu began", "lost began"}));

    // Hidden, or no longer a window, it covers nothing: every handler hears
    // the began again (a probe answers whether it shows or not).
    const Journal everyone{"round menu began", "lost menu began", "lost began", "round began",
                           "round ended"};
    journal.clear();
    // With no window counting, priority alone decides again. The two menus share -128 and the
    // round's registered first, then come -1 and 0. "round" is the one claimer, so it alone hears
    // the end.
    lost->setVisible(false);
    tap(1, 1);
    EXPECT_EQ(journal, everyone);

    journal.clear();
    lost->setVisible(true);
    lost->setWindow(false);
    tap(1, 1);
    EXPECT_EQ(journal, everyone);
}

TEST_F(TouchDispatcherTest, AWindowOpenedDuringATouchLeavesItsClaimerTheMovesAndEnd) {
    auto round = add("round", 0);
    auto pause = Probe::create("pause", &journal, -3);
    pause->setWindow(true);
    // The window opens while "round" is still answering the began. A window limits who hears a new
    // touch, not one already claimed, so the move and the end still reach "round".
    round->onBegan = [&] { scene->addChild(pause, 5); };
    down(1, 1);
    move(2, 2);
    up(3, 3);
    EXPECT_EQ(journal, (Journal{"round began", "round moved", "round ended"}));
    journal.clear();
    // This is a new touch, so the window now on top takes it. "round" hears no began, and its hook
    // does not run again to add the same window twice.
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"pause began", "pause ended"}));
}
