/*
 * Checks when timers and per-frame updates fire by stepping a running scene a set number of frames
 * and comparing call counts. Each test takes its scene from runScene(), schedules callbacks by
 * string key on it or on a node, then calls frames(), which advances 1/60 s a frame unless given a
 * step. Callbacks capture the test's locals by reference, so counts are read between steps.
 */
#include "EngineTestUtil.h"

#include "engine/Layer.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {
class Counter : public Node {
  public:
    static RefPtr<Counter> create() { return RefPtr<Counter>(new Counter()); }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = 0.f;
};
}  // namespace

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, EveryFrameAndEveryNSeconds) {
    auto scene = runScene();
    auto n = Counter::create();
    scene->addChild(n);
    n->scheduleUpdate();
    std::vector<float> fiveSeconds;
    int perFrame = 0;
    n->schedule("frame", [&](float) { ++perFrame; });
    n->schedule(
        "five", [&](float dt) { fiveSeconds.push_back(dt); }, 5.f);
    // 299 frames make about 4.98 s, just short of the interval; the 300th reaches 5 s.
    frames(299);
    EXPECT_TRUE(fiveSeconds.empty());
    frames(1);
    ASSERT_EQ(fiveSeconds.size(), 1u);
    EXPECT_NEAR(fiveSeconds[0], 5.f, 1e-3);
    frames(300);
    EXPECT_EQ(fiveSeconds.size(), 2u);  // no drift after many frames
    EXPECT_EQ(perFrame, 600);
    EXPECT_EQ(n->updates, 600);
    EXPECT_FLOAT_EQ(n->lastDt, 1.f / 60.f);
}

// A period is one and a half frames, so the time left over must carry into the next one: calls
// fall on two of every three frames. Dropping it would give a call every second frame, 30 instead
// of 40.
TEST_F(SchedulerTest, AnIntervalThatFramesDoNotDivideKeepsItsRhythm) {
    auto scene = runScene();
    int calls = 0;
    scene->schedule(
        "t", [&](float) { ++calls; }, 0.025f);
    frames(60);  // one second: 40 periods of 0.025 s
    EXPECT_EQ(calls, 40);
}

TEST_F(SchedulerTest, ALongFrameCallsATimerOnce) {
    auto scene = runScene();
    int calls = 0;
    scene->schedule(
        "t", [&](float) { ++calls; }, 1.f);
    frames(1, 10.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, UnscheduleAndReplaceByKey) {
    auto scene = runScene();
    int a = 0, b = 0;
    scene->schedule("k", [&](float) { ++a; });
    frames(2);
    scene->schedule("k", [&](float) { ++b; });  // same key: replaces
    frames(2);
    EXPECT_TRUE(scene->isScheduled("k"));
    scene->unschedule("k");
    frames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(scene->isScheduled("k"));
}

TEST_F(SchedulerTest, ATimerThatUnschedulesItselfAndAnotherStops) {
    auto scene = runScene();
    int a = 0, b = 0;
    // The callback still reads its captured scene after removing its own key, so a running
    // callback must outlive its removal.
    scene->schedule("a", [&](float) {
        ++a;
        scene->unschedule("a");
        scene->unschedule("b");
    });
    scene->schedule("b", [&](float) { ++b; });
    frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // stopped before its turn in the same frame
}

TEST_F(SchedulerTest, TimersPauseOffSceneAndStopOnCleanup) {
    auto scene = runScene();
    auto n = Node::create();
    int calls = 0;
    n->schedule("t", [&](float) { ++calls; });
    frames(2);
    EXPECT_EQ(calls, 0);  // not in the running scene
    scene->addChild(n);
    frames(2);
    EXPECT_EQ(calls, 2);
    // The node stays in the scene, so only the cleanup can explain the calls stopping.
    n->cleanup();
    frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(SchedulerTest, NodesAddedByATimerStartNextFrame) {
    auto scene = runScene();
    int childCalls = 0;
    scene->schedule("spawn", [&](float) {
        // Runs every frame, so this guard keeps it to one child and childCalls counts a single
        // timer.
        if (scene->getChildrenCount() > 0) return;
        auto child = Node::create();
        child->schedule("c", [&](float) { ++childCalls; });
        scene->addChild(child);
    });
    frames(1);
    EXPECT_EQ(childCalls, 0);
    frames(1);
    EXPECT_EQ(childCalls, 1);
}
