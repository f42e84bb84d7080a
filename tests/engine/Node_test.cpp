/*
 * Exercises the scene graph through small trees built by hand: child order, drawing, enter and
 * exit, ownership, coordinates, hit tests and the reports for wrong use. Trees that need time or a
 * running state are hung under the scene from runScene() and stepped with frames(); the others are
 * checked directly after they are built. Journal and Block leave a trace of what the engine
 * called, in a vector lent by the test and in a static list, while HookLayer breaks the lifecycle
 * rules on request. Expected values are compared as whole lists where order matters, so an extra
 * call fails as well as a missing one.
 */
#include "engine/Node.h"

#include "EngineTestUtil.h"
#include "HeadlessTestApp.h"

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

// A node that writes its lifecycle hooks into a shared journal.
class Journal : public Node {
  public:
    // The node borrows the vector and writes to it from its hooks, so the vector must outlive the
    // node. The test declares it before the nodes, which makes it the last to be destroyed.
    static RefPtr<Journal> create(std::string name, std::vector<std::string>* out) {
        RefPtr<Journal> j(new Journal());
        j->name_ = std::move(name);
        j->out_ = out;
        return j;
    }
    // The line is written before the base runs, and in onExit after it. Children that the base
    // enters or leaves from within its own call are therefore listed after their parent on the way
    // in and before it on the way out.
    void onEnter() override {
        out_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        out_->push_back("exit " + name_);
    }
    void cleanup() override {
        out_->push_back("cleanup " + name_);
        Node::cleanup();
    }
    std::string name_;
    std::vector<std::string>* out_ = nullptr;
};

// A node that draws one solid texture, so the recorder sees it.
class Block : public Node {
  public:
    static RefPtr<Block> create(int tag) {
        RefPtr<Block> b(new Block());
        b->setTag(tag);
        b->setContentSize(Size(10, 10));
        b->texture_ = Texture::createSolid(10, 10, Color4B{});
        return b;
    }
    // Passes on the node's own opacity and colour unchanged and does not skip opacity 0, so the
    // recorder shows exactly what visit() left in the node.
    void draw(Renderer& r, const AffineTransform& t) override {
        r.drawTexture(*texture_, Rect(0, 0, 10, 10), false, Rect(0, 0, 10, 10), t, getOpacity(),
                      getColor());
        drawnTags.push_back(getTag());
    }
    RefPtr<Texture> texture_;
    // Shared by every Block and kept from one test to the next, so a test that reads it has to
    // clear it first.
    static std::vector<int> drawnTags;
};
std::vector<int> Block::drawnTags;

// Reads the child list as it stands, without a visit, so tests using it also require the list to
// be sorted as soon as addChild or setLocalZOrder returns.
std::vector<int> tagsOf(const Node& n) {
    std::vector<int> tags;
    for (const auto& c : n.getChildren()) tags.push_back(c->getTag());
    return tags;
}

}  // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, ChildrenAreOrderedByZThenOrderOfAdding) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> adds;  // (z, tag) in order of adding
        std::vector<int> expected;              // tags in draw order
    };
    // In the third case the adds are z 1, 0, 1, 0 with tags 1 to 4. The z 0 group comes first in
    // adding order (2, 4), then the z 1 group (1, 3), which gives 2, 4, 1, 3.
    const Case cases[] = {
        {"same z keeps adding order", {{0, 1}, {0, 2}, {0, 3}}, {1, 2, 3}},
        {"lower z first", {{5, 1}, {-1, 2}, {0, 3}}, {2, 3, 1}},
        {"equal z after earlier", {{1, 1}, {0, 2}, {1, 3}, {0, 4}}, {2, 4, 1, 3}},
        {"large overlay z last", {{100000, 1}, {0, 2}, {1000, 3}, {10000, 4}}, {2, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        auto parent = Node::create();
        for (auto [z, tag] : c.adds) parent->addChild(Node::create(), z, tag);
        EXPECT_EQ(tagsOf(*parent), c.expected) << c.name;
    }
}

// Children with negative z are drawn before their parent, the others after it: tag -1, the root 0,
// then tag 4 at z 0 and tag 1 at z 1. Block 3 is itself still visible, so its absence shows that
// hiding block 2 cuts off the whole subtree.
TEST_F(NodeTest, DrawingFollowsZAroundTheParentAndSkipsInvisibleSubtrees) {
    Block::drawnTags.clear();
    auto root = Block::create(0);
    root->addChild(Block::create(1), 1);
    root->addChild(Block::create(-1), -1);
    auto hidden = Block::create(2);
    hidden->addChild(Block::create(3));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    root->addChild(Block::create(4), 0);
    RecordingRenderer r;
    root->visit(r, AffineTransform());
    EXPECT_EQ(Block::drawnTags, (std::vector<int>{-1, 0, 4, 1}));
}

// Once the z is changed all three children share z 1. Going by the original order of adding would
// give 1, 2, 3; the expected 2, 3, 1 shows that a changed z counts as a fresh arrival among its
// peers.
TEST_F(NodeTest, ReorderingMovesAChildBehindItsNewZPeers) {
    auto parent = Node::create();
    auto a = Node::create();
    parent->addChild(a, 0, 1);
    parent->addChild(Node::create(), 1, 2);
    parent->addChild(Node::create(), 1, 3);
    a->setLocalZOrder(1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(a->getLocalZOrder(), 1);
}

TEST_F(NodeTest, SceneWithAScreenHoldsItAndAFailedScreenGivesNoScene) {
    RefPtr<Layer> screen = Layer::create();
    RefPtr<Scene> scene = Scene::createWith(screen);
    ASSERT_TRUE(scene);
    // Has to be fatal, because the next line indexes the first child.
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren()[0].get(), screen.get());
    EXPECT_FALSE(Scene::createWith(nullptr));
}

TEST_F(NodeTest, FindAndRemoveByTag) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 0, 55);
    parent->addChild(Node::create(), 0, 11);
    ASSERT_NE(parent->getChildByTag(11), nullptr);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    parent->removeChildByTag(55);
    EXPECT_EQ(parent->getChildByTag(55), nullptr);
    parent->removeChildByTag(99);  // no such tag: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 1);
}

TEST_F(NodeTest, EnterRunsParentFirstAndExitChildrenFirst) {
    std::vector<std::string> j;
    auto scene = runScene();
    auto a = Journal::create("a", &j);
    auto b = Journal::create("b", &j);
    auto c = Journal::create("c", &j);
    a->addChild(b);
    b->addChild(c);
    // The three nodes are linked while outside a running scene, so no hook has fired yet. Adding
    // the top one to the scene then enters the whole chain at once.
    EXPECT_FALSE(a->isRunning());
    scene->addChild(a);
    EXPECT_EQ(j, (std::vector<std::string>{"enter a", "enter b", "enter c"}));
    EXPECT_TRUE(c->isRunning());
    j.clear();
    // With false the nodes leave without cleanup. The exact list below would otherwise also hold
    // the "cleanup" lines that Journal writes.
    a->removeFromParent(false);
    EXPECT_EQ(j, (std::vector<std::string>{"exit c", "exit b", "exit a"}));
    EXPECT_FALSE(b->isRunning());
}

// The timer and the action sit on the child while its parent is the one removed, so pausing,
// stopping and resuming must all reach down the subtree. The move covers 60 points in one second
// and one frame advances it by 1. After the first frame x is 1; three frames outside the scene add
// nothing; one frame back in the scene gives x 2 and a second tick without cleanup, but leaves x 1
// and one tick with it.
TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndTimersWithoutItTheyResume) {
    auto scene = runScene();
    for (bool cleanup : {true, false}) {
        auto n = Node::create();
        auto child = Node::create();
        n->addChild(child);
        scene->addChild(n);
        int ticks = 0;
        child->schedule("tick", [&](float) { ++ticks; });
        child->runAction(MoveBy::create(1.f, Point(60, 0)));
        frames(1);
        EXPECT_EQ(ticks, 1);
        scene->removeChild(n.get(), cleanup);
        frames(3);  // not running: paused either way
        EXPECT_EQ(ticks, 1);
        scene->addChild(n);
        frames(1);
        EXPECT_EQ(ticks, cleanup ? 1 : 2) << "cleanup " << cleanup;
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0 : 1) << "cleanup " << cleanup;
        EXPECT_FLOAT_EQ(child->getPositionX(), cleanup ? 1.f : 2.f) << "cleanup " << cleanup;
    }
}

TEST_F(NodeTest, ParentKeepsChildAliveAndLetsItGo) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    // One reference is the local variable, the other is the parent's. Removal drops the count back
    // to 1.
    EXPECT_EQ(child->referenceCount(), 2);
    EXPECT_EQ(child->getParent(), parent.get());
    parent->removeChild(child.get());
    EXPECT_EQ(child->referenceCount(), 1);
    EXPECT_EQ(child->getParent(), nullptr);
    parent->addChild(child);
    // The local variable holds the last reference to the parent, so this destroys it. The child is
    // still held here and its parent pointer must be cleared, or it would point at freed memory.
    parent.reset();  // the parent goes: the child loses it and survives
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 1);
}

TEST_F(NodeTest, OpacityIsTheNodesOwn) {
    auto item = Block::create(1);
    auto label = Block::create(2);
    item->addChild(label);
    item->setOpacity(0);
    RecordingRenderer r;
    item->visit(r, AffineTransform());
    // A node with opacity 0 is still drawn, so two draws are expected. The parent comes first
    // because its child has z 0, and the child keeps 255 since opacity is not handed down.
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_EQ(r.draws[0].opacity, 0);
    EXPECT_EQ(r.draws[1].opacity, 255);
}

TEST_F(NodeTest, AnchorsByKind) {
    struct Case {
        const char* name;
        RefPtr<Node> node;
        Point anchor;
    };
    const Case cases[] = {
        {"node", Node::create(), Point(0, 0)},
        {"sprite", Sprite::create(), Point(0.5f, 0.5f)},
        {"layer", Layer::create(), Point(0, 0)},
        {"scene", Scene::create(), Point(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.node->getAnchorPoint(), c.anchor) << c.name;
    EXPECT_EQ(Layer::create()->getContentSize(), Size(640, 1136));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(640, 1136));
}

TEST_F(NodeTest, BoundingBoxAndSpaceConversion) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    auto n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(50, 50);
    n->setScale(1.5f, 1.f);
    parent->addChild(n);
    // The box is in the parent's space and leaves out the parent's scale. The size is 40 * 1.5 by
    // 20 * 1, thus 60 x 20, and the centre anchor at (50, 50) puts the corner at (50 - 30, 50 -
    // 10) = (20, 40).
    EXPECT_EQ(n->getBoundingBox(), Rect(20, 40, 60, 20));
    // Lower-left corner of n in the world: parent (100,200) + 2 * (20, 40).
    EXPECT_EQ(n->convertToWorldSpace(Point(0, 0)), Point(140, 280));
    const Point back = n->convertToNodeSpace(Point(140, 280));
    EXPECT_NEAR(back.x, 0.f, 1e-4);
    EXPECT_NEAR(back.y, 0.f, 1e-4);
    // (20, 10) is the node's centre, which lies at (50, 50) in the parent and at (200, 300) in the
    // world. The way back goes through an inverted transform, hence the tolerance.
    const Point mid = n->convertToNodeSpace(n->convertToWorldSpace(Point(20, 10)));
    EXPECT_NEAR(mid.x, 20.f, 1e-4);
    EXPECT_NEAR(mid.y, 10.f, 1e-4);
}

TEST_F(NodeTest, RectTestsIncludeTheEdges) {
    // Spans x 10 to 40 and y 20 to 60, both ends included.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {{{10, 20}, true},     {{40, 60}, true},     {{40, 20}, true},
                          {{25, 40}, true},     {{9.99f, 30}, false}, {{40.01f, 30}, false},
                          {{20, 60.01f}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));  // touching corners
    EXPECT_FALSE(r.intersectsRect(Rect(40.5f, 60, 5, 5)));
}

TEST_F(NodeTest, ANodeRemovedByItsOwnTimerLivesUntilTheCallbackReturns) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    // The callback gets a plain pointer on purpose: a counted reference captured in it would keep
    // the node alive by itself, and the test would no longer show that the engine does so.
    Node* raw = n.get();
    int calls = 0;
    n->schedule("die", [raw, &calls](float) {
        raw->removeFromParent();
        ++calls;
        raw->setPosition(1, 1);  // still valid: freed only after the frame step
    });
    // Leaves the scene as the owner, so the removal inside the callback gives up the tree's hold
    // on the node. The timer goes with it, which is why three frames make one call.
    n.reset();
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

namespace {

// Overrides of the lifecycle hooks that reach their bases, or not.
enum class Hook { Base, Skip, NodeOnly, BaseThenLeave };

// A layer whose two fields choose how far each hook reaches up the class chain. Skip matches no
// branch, so no base is called at all. The fields must be set before the layer is added to a
// running scene, as that is when onEnter runs.
class HookLayer : public Layer {
  public:
    Hook enter = Hook::Base;
    Hook exit = Hook::Base;
    void onEnter() override {
        if (enter == Hook::Base || enter == Hook::BaseThenLeave) Layer::onEnter();
        if (enter == Hook::NodeOnly) Node::onEnter();  // skips the layer's own part
        // Leaves the tree in the middle of the addChild that is entering it, so onExit runs nested
        // inside onEnter. The base has been called by then, and this must not count as misuse.
        if (enter == Hook::BaseThenLeave) removeFromParent();
    }
    void onExit() override {
        if (exit == Hook::Base) Layer::onExit();
        if (exit == Hook::NodeOnly) Node::onExit();
    }
};

}  // namespace

// Stopping at Node's hook is reported with the same words as calling no base at all, since the
// layer's own part is missed either way.
TEST_F(NodeTest, AHookOverrideThatSkipsItsBaseIsReported) {
    const std::string noEnter = "an onEnter override did not call its base class's onEnter";
    const std::string noExit = "an onExit override did not call its base class's onExit";
    struct Case {
        const char* name;
        Hook enter;
        Hook exit;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"both call the base", Hook::Base, Hook::Base, {}},
        {"leaves the tree from its enter, after the base", Hook::BaseThenLeave, Hook::Base, {}},
        {"enter forgets the base", Hook::Skip, Hook::Base, {noEnter}},
        {"enter calls Node's, not Layer's", Hook::NodeOnly, Hook::Base, {noEnter}},
        {"exit forgets the base", Hook::Base, Hook::Skip, {noExit}},
        {"exit calls Node's, not Layer's", Hook::Base, Hook::NodeOnly, {noExit}},
    };
    auto scene = runScene();
    for (const Case& c : cases) {
        // A new recorder for each case starts with an empty list. While one exists the report is
        // collected and the test goes on, where a debug build would otherwise stop.
        enginetest::MisuseRecorder misuse;
        auto layer = makeRef<HookLayer>();
        layer->enter = c.enter;
        layer->exit = c.exit;
        scene->addChild(layer);
        layer->removeFromParent();
        EXPECT_EQ(misuse.seen, c.reported) << c.name;
    }
    // A scene the Director runs is checked as well; each misuse logs one line.
    logLines.clear();
    enginetest::MisuseRecorder misuse;
    auto forgetful = makeRef<HookLayer>();
    forgetful->enter = Hook::Skip;
    auto other = Scene::create();
    other->addChild(forgetful);
    // The layer was added while its scene was not running, so nothing is reported until
    // runWithScene enters the tree. The reset first takes the earlier scene away from the
    // director.
    director().reset();
    director().runWithScene(other);
    EXPECT_EQ(misuse.seen, (std::vector<std::string>{noEnter}));
    EXPECT_EQ(logCount("engine misuse: " + noEnter), 1);
}

// Each misuse gives one warning line, which a player's terminal shows, and the
// engine goes on without doing what was asked.
TEST_F(NodeTest, MisusesAreWarnedAboutAndIgnored) {
    // Tree used by the cases: scene, then parent, then child, with loner outside it. Since a
    // misuse is ignored, the cases can share these nodes, and the checks after the loop confirm
    // that the tree is unchanged.
    auto scene = runScene();
    auto parent = Node::create();
    auto child = Node::create();
    auto loner = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    const struct {
        const char* what;
        std::function<void()> misuse;
    } cases[] = {
        {"addChild: null child", [&] { parent->addChild(RefPtr<Node>(), 0, 1); }},
        {"addChild: the node already has a parent", [&] { scene->addChild(child); }},
        {"addChild: a node cannot be its own child", [&] { loner->addChild(loner); }},
        {"runAction: null action", [&] { EXPECT_EQ(parent->runAction(nullptr), nullptr); }},
        {"one Application at a time",
         [] {
             // The second is constructed while the first is still alive, which is the misuse. Both
             // are gone when the lambda returns.
             enginetest::TestApp first;
             enginetest::TestApp second;
         }},
    };
    for (const auto& c : cases) {
        enginetest::MisuseRecorder misuse;
        logLines.clear();
        // Output to the terminal is switched on just around the misuse, so the captured text
        // belongs to this case. The same message is then looked for in three places: the recorder,
        // the log and the terminal.
        engine::setLogToStderr(true);
        ::testing::internal::CaptureStderr();
        c.misuse();
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        engine::setLogToStderr(false);
        EXPECT_EQ(misuse.seen, (std::vector<std::string>{c.what}));
        EXPECT_EQ(logCount(std::string("engine misuse: ") + c.what), 1) << c.what;
        EXPECT_NE(terminal.find(std::string("engine misuse: ") + c.what), std::string::npos)
            << c.what << ": the terminal showed " << terminal;
    }
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(parent->getChildren().size(), 1u);
    EXPECT_EQ(parent->getParent(), scene.get());
    EXPECT_TRUE(loner->getChildren().empty());
}

// There is no MisuseRecorder here, so the report takes its normal course. In a debug build
// googletest runs the statement in a child process that must die with this message; with NDEBUG
// defined it simply runs the statement.
TEST_F(NodeTest, AForgottenBaseHookStopsADebugBuild) {
    auto scene = runScene();
    auto layer = makeRef<HookLayer>();
    layer->enter = Hook::Skip;
    EXPECT_DEBUG_DEATH(scene->addChild(layer), "engine misuse");
}

TEST_F(NodeTest, TypedChildLookup) {
    auto parent = Node::create();
    parent->addChild(Sprite::createWithTexture(Texture::createSolid(2, 2, Color4B{})), 0, 1);
    parent->addChild(Layer::create(), 0, 2);
    // The typed lookup needs both the tag and the class to match, and a base class counts as a
    // match: the layer with tag 2 is found as a Node too.
    EXPECT_NE(parent->getChildByTag<Sprite>(1), nullptr);
    EXPECT_EQ(parent->getChildByTag<Layer>(1), nullptr);  // another class
    EXPECT_NE(parent->getChildByTag<Layer>(2), nullptr);
    EXPECT_NE(parent->getChildByTag<Node>(2), nullptr);
    EXPECT_EQ(parent->getChildByTag<Sprite>(3), nullptr);  // absent
}

TEST_F(NodeTest, AWeakRefReadsNullOnceItsNodeIsGone) {
    auto scene = runScene();
    auto sprite = Sprite::createWithTexture(Texture::createSolid(2, 2, Color4B{}));
    scene->addChild(sprite);
    WeakRef<Sprite> weak(sprite);
    WeakRef<Sprite> copy = weak;
    EXPECT_EQ(weak.get(), sprite.get());
    // The counted reference from lock() lasts only for this statement, so it does not keep the
    // sprite alive later on.
    EXPECT_EQ(weak.lock(), sprite);
    int seen = 0, missed = 0;
    // A timer on the scene that outlives the sprite it looks at.
    scene->schedule("look", [weak, &seen, &missed](float) {
        // Asked anew on each tick, since the sprite may go between two frames. Two frames with the
        // sprite give seen 2, two after its last reference is dropped give missed 2.
        if (Sprite* s = weak.get()) {
            s->setVisible(!s->isVisible());
            ++seen;
        } else {
            ++missed;
        }
    });
    frames(2);
    sprite->removeFromParent();
    sprite.reset();
    frames(2);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(missed, 2);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(copy.lock(), nullptr);
    EXPECT_FALSE(WeakRef<Node>());
}

TEST_F(NodeTest, ANodeScaledToZeroIsHitNowhere) {
    struct Case {
        const char* name;
        float nodeScaleX, nodeScaleY, parentScale;
        Point at;
        bool hit;
    };
    // The unscaled node covers x 100 to 120 and y 200 to 210. The point (5, 5) would fall inside
    // the 20 x 10 content if a transform without an inverse were replaced by the identity, so
    // those cases guard against that fallback.
    const Case cases[] = {
        {"inside", 1, 1, 1, {105, 205}, true},
        {"on the edge", 1, 1, 1, {120, 210}, true},
        {"outside", 1, 1, 1, {121, 205}, false},
        {"scaled to 0, at its position", 0, 0, 1, {110, 205}, false},
        {"scaled to 0, where the identity would hit", 0, 0, 1, {5, 5}, false},
        {"x scaled to 0", 0, 1, 1, {110, 205}, false},
        {"parent scaled to 0", 1, 1, 0, {5, 5}, false},
    };
    for (const Case& c : cases) {
        auto parent = Node::create();
        parent->setScale(c.parentScale);
        auto n = Node::create();
        n->setContentSize(Size(20, 10));
        n->setPosition(100 * c.parentScale, 200 * c.parentScale);
        n->setScale(c.nodeScaleX, c.nodeScaleY);
        parent->addChild(n);
        EXPECT_EQ(n->hitTest(c.at), c.hit) << c.name;
    }
    // Sends every point to (3, 4), so there is no way back. The identity would return (3, 4), well
    // inside the huge rectangle; the result of inverse() must lie outside even that.
    const AffineTransform flat{0, 0, 0, 0, 3, 4};
    EXPECT_FALSE(flat.isInvertible());
    EXPECT_FALSE(Rect(-1e9f, -1e9f, 2e9f, 2e9f).containsPoint(flat.inverse().apply(Point(3, 4))));
}
