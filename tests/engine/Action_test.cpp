/*
 * Checks how timed actions change a node as frames pass: movement, scale, opacity, sequences,
 * callbacks and sprite animation. The tests start an action, step the engine by a counted number
 * of frames, then compare the node, a call log or the number of running actions with values worked
 * out by hand. Unless a test passes a frame time, a frame lasts 1/60 s, so seconds times 60 gives
 * the frame on which something is due. Actions advance while their node is in the running scene,
 * so the fixture puts its node there first. Later tests stop, restart or remove things, partly
 * from inside an action's own callback.
 */
#include "engine/Action.h"

#include "EngineTestUtil.h"

#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

struct Sample {
    Point position;
    float scaleX;
    float scaleY;
    int opacity;
};

// Opacity is widened to a plain int so that it can be compared within a tolerance and printed as a
// number.
Sample sampleOf(const Node& n) {
    return {n.getPosition(), n.getScaleX(), n.getScaleY(), int(n.getOpacity())};
}

}  // namespace

class ActionTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        // The node starts away from the origin so that a relative and an absolute move to the same
        // numbers end in different places.
        node = Node::create();
        node->setPosition(100, 100);
        scene->addChild(node);
    }
    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

TEST_F(ActionTest, TimedActionsFollowFrameTime) {
    struct Case {
        const char* name;
        // A factory rather than an action, so that each row makes its action just before it runs,
        // after the node has been put back to its start state.
        std::function<RefPtr<Action>()> make;
        int framesRun;  // at 1/60 s
        Sample expected;
    };
    // Expected values follow from the start state of position (100, 100), scale 1 and opacity 255.
    // Scaling by 3 half way gives 1 + (3 - 1) * 0.5 = 2, and moving to (200, 300) half way gives
    // (150, 200). "Move to, end exactly" runs 9 frames, which is its whole 0.15 s.
    const Case cases[] = {
        {"move by, half way",
         [] { return MoveBy::create(1.f, Point(60, -30)); },
         30,
         {{130, 85}, 1, 1, 255}},
        {"move by, done and held",
         [] { return MoveBy::create(0.5f, Point(60, -30)); },
         60,
         {{160, 70}, 1, 1, 255}},
        {"move to, half way",
         [] { return MoveTo::create(1.f, Point(200, 300)); },
         30,
         {{150, 200}, 1, 1, 255}},
        {"move to, end exactly",
         [] { return MoveTo::create(0.15f, Point(60, 220)); },
         9,
         {{60, 220}, 1, 1, 255}},
        {"scale to, x and y",
         [] { return ScaleTo::create(0.8f, 13.f, 20.f); },
         48,
         {{100, 100}, 13, 20, 255}},
        {"scale by, half way",
         [] { return ScaleBy::create(1.f, 3.f); },
         30,
         {{100, 100}, 2, 2, 255}},
        {"fade out, half way", [] { return FadeOut::create(1.f); }, 30, {{100, 100}, 1, 1, 128}},
        {"fade out, done", [] { return FadeOut::create(1.f); }, 60, {{100, 100}, 1, 1, 0}},
        {"delay changes nothing",
         [] { return DelayTime::create(1.f); },
         30,
         {{100, 100}, 1, 1, 255}},
    };
    for (const Case& c : cases) {
        // Rows that stop half way leave their action running, and it would go on changing the node
        // in the next row. Stopping comes before the resets for the same reason.
        node->stopAllActions();
        node->setPosition(100, 100);
        node->setScale(1.f);
        node->setOpacity(255);
        node->runAction(c.make());
        frames(c.framesRun);
        const Sample s = sampleOf(*node);
        EXPECT_NEAR(s.position.x, c.expected.position.x, 1e-3) << c.name;
        EXPECT_NEAR(s.position.y, c.expected.position.y, 1e-3) << c.name;
        EXPECT_NEAR(s.scaleX, c.expected.scaleX, 1e-4) << c.name;
        EXPECT_NEAR(s.scaleY, c.expected.scaleY, 1e-4) << c.name;
        // Half of 255 is 127.5, so a whole-number opacity may come out on either side; a tolerance
        // of 1 accepts both.
        EXPECT_NEAR(s.opacity, c.expected.opacity, 1) << c.name;
    }
}

TEST_F(ActionTest, FinishedActionsLeaveTheNode) {
    node->runAction(MoveBy::create(0.1f, Point(10, 0)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // 0.1 s is 6 frames, and the action must be gone in the frame that completes it, not one
    // later.
    frames(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SequenceStepsEndingInsideOneFrameEachRunOnceInOrder) {
    std::vector<std::string> calls;
    node->runAction(Sequence::create({
        CallFunc::create([&] { calls.push_back("a"); }),
        DelayTime::create(0.001f),
        CallFunc::create([&] { calls.push_back("b"); }),
        DelayTime::create(0.002f),
        CallFunc::create([&] { calls.push_back("c"); }),
        MoveBy::create(0.01f, Point(10, 0)),
        CallFunc::create([&] { calls.push_back("d"); }),
    }));
    // The timed steps add up to 0.001 + 0.002 + 0.01 = 0.013 s, less than one frame of about
    // 0.0167 s, so the whole sequence has to finish here.
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 110.f);
    // Further frames would expose a step that runs a second time or a sequence that lingers on the
    // node.
    frames(3);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    // 0.1 s ends 0.05 s into a 0.15 s frame: the move gets the other 0.05 s.
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), MoveBy::create(0.1f, Point(100, 0))}));
    // Half of the 0.1 s move fits into this frame, so x is 100 + 50 = 150. Were the leftover
    // dropped, x would still be 100 here and the next frame would reach just 150.
    frames(1, 0.15f);
    EXPECT_NEAR(node->getPositionX(), 150.f, 1e-3);
    frames(1, 0.05f);
    EXPECT_NEAR(node->getPositionX(), 200.f, 1e-3);
}

TEST_F(ActionTest, GreetingLikeSequenceTakesItsFullTime) {
    bool ready = false;
    node->runAction(
        Sequence::create({ScaleBy::create(1.f, 1.1f), FadeOut::create(1.f), DelayTime::create(1.f),
                          CallFunc::create([&] { ready = true; })}));
    // One frame short of the end, the sequence is in its last delay. The scale reached at frame 60
    // and the opacity reached at frame 120 must hold while later steps run.
    frames(179);
    EXPECT_FALSE(ready);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getScale(), 1.1f, 1e-5);
    frames(1);  // 3 s at 60 frames a second: frame 180
    EXPECT_TRUE(ready);
}

TEST_F(ActionTest, TimedStepsEndOnTheFrameInWhichTheirTimeIsDue) {
    // Frame times are floats; 1/60 and 1/50 s are stored a hair long and a
    // hair short, and their sums drift either way.
    struct Case {
        float seconds;
        float frameTime;
        int dueFrame;
    };
    const Case cases[] = {
        {1.f, 1.f / 60, 60},   {3.f, 1.f / 60, 180}, {0.1f, 1.f / 60, 6},
        {10.f, 1.f / 60, 600}, {1.f, 1.f / 50, 50},  {0.5f, 0.02f, 25},
        {2.5f, 1.f / 30, 75},  {0.3f, 0.1f, 3},      {1.f / 3, 1.f / 60, 20},
    };
    for (const Case& c : cases) {
        int actionFrame = 0, frame = 0;
        std::vector<int> timerFrames;
        // A sequence step and a repeating timer get the same duration side by side, so that both
        // are held to the same rounding of time.
        node->runAction(Sequence::create(
            {DelayTime::create(c.seconds), CallFunc::create([&] { actionFrame = frame; })}));
        node->schedule(
            "t", [&](float) { timerFrames.push_back(frame); }, c.seconds);
        // Running one frame past the second due time catches a timer that fires late or too often.
        // For 0.1 s at 1/60 s the loop runs 13 frames and the timer must fire on 6 and 12.
        while (frame < 2 * c.dueFrame + 1) {
            // Counted up before the step, so the callbacks record the number of the frame they run
            // in, starting from 1.
            ++frame;
            frames(1, c.frameTime);
        }
        const std::string name = std::to_string(c.seconds) + " s at " + std::to_string(c.frameTime);
        EXPECT_EQ(actionFrame, c.dueFrame) << name;
        EXPECT_EQ(timerFrames, (std::vector<int>{c.dueFrame, 2 * c.dueFrame})) << name;
        // The timer's callback refers to variables of this loop pass, so it must be gone before
        // they are. The sequence needs no such step, having ended at its due frame.
        node->unschedule("t");
    }
}

TEST_F(ActionTest, MoveByAddsUpWithMovementFromElsewhere) {
    // The move must add its share to the current position each frame. If it set positions worked
    // out from its start point, the 30 steps of -1.5 made below would be overwritten and y would
    // not reach 100 - 45 = 55.
    node->runAction(MoveBy::create(0.5f, Point(320, 0)));
    for (int i = 0; i < 30; ++i) {
        frames(1);
        node->setPositionY(node->getPositionY() - 1.5f);  // a fall running beside the flight
    }
    EXPECT_NEAR(node->getPositionX(), 420.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100.f - 45.f, 1e-3);
}

TEST_F(ActionTest, StopAllActionsInsideACallbackEndsTheSequence) {
    int after = 0;
    node->runAction(Sequence::create(
        {CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    // Started after the sequence, so the stop made in the sequence's first callback has to take
    // this one away before it has moved.
    node->runAction(MoveBy::create(1.f, Point(60, 0)));
    frames(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);  // stopped before its first step
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsNotRunning) {
    auto loose = Node::create();
    // Time spent outside the scene must not count. After joining, 10 frames of a 60-point, 1 s
    // move give 10 points; counting the earlier frames would give 20.
    loose->runAction(MoveBy::create(1.f, Point(60, 0)));
    frames(10);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    frames(10);
    EXPECT_NEAR(loose->getPositionX(), 10.f, 1e-3);
}

TEST_F(ActionTest, ACallbackThatRemovesItsNodeIsSafe) {
    // The callback takes a plain pointer: the test's own reference is dropped before the callback
    // runs, and an owning one stored inside the node's own action would keep the node alive in a
    // circle.
    Node* raw = node.get();
    node->runAction(Sequence::create(
        {CallFunc::create([raw] { raw->removeFromParent(); }), MoveBy::create(0.1f, Point(1, 0))}));
    node.reset();  // only the scene holds it now
    frames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(ActionTest, AnimateShowsFramesAndRestoresTheSpritesOwnFrameUnlessToldNot) {
    auto tex = Texture::createSolid(8, 8, Color4B{});
    auto own = SpriteFrame::create(tex);
    // The pictures are 4, 5 and 6 points wide and the sprite's own is 8 by 8, so the content size
    // also tells which one is showing.
    std::vector<RefPtr<SpriteFrame>> shown;
    for (int i = 0; i < 3; ++i)
        shown.push_back(
            SpriteFrame::create(tex, Rect(0, 0, 4 + i, 4), false, {}, Size(4.f + i, 4)));
    for (bool restore : {true, false}) {
        auto sprite = Sprite::createWithSpriteFrame(own);
        scene->addChild(sprite);
        auto anim = Animation::createWithSpriteFrames(shown, 0.35f);
        if (!restore) anim->setRestoreOriginalFrame(false);  // restoring is the default
        sprite->runAction(Animate::create(anim));
        frames(1);
        EXPECT_TRUE(sprite->isFrameDisplayed(shown[0].get()));
        frames(21);  // 22/60 s > 0.35
        EXPECT_TRUE(sprite->isFrameDisplayed(shown[1].get()));
        frames(42);  // 64/60 s > 1.05: done
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
        EXPECT_TRUE(sprite->isFrameDisplayed(restore ? own.get() : shown[2].get())) << restore;
        EXPECT_EQ(sprite->getContentSize(), restore ? Size(8, 8) : Size(6, 4));
    }
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);  // no frames

    // Stopped half way, the sprite shows its own frame again too.
    auto stopped = Sprite::createWithSpriteFrame(own);
    scene->addChild(stopped);
    stopped->runAction(Animate::create(Animation::createWithSpriteFrames(shown, 0.35f)));
    // 0.5 s lies between 0.35 and 0.7 s, the time of the second picture.
    frames(30);
    EXPECT_TRUE(stopped->isFrameDisplayed(shown[1].get()));
    stopped->stopAllActions();
    EXPECT_TRUE(stopped->isFrameDisplayed(own.get()));

    // A sprite that goes while animating takes its animation with it.
    auto anim = Animation::createWithSpriteFrames(shown, 0.35f);
    anim->setRestoreOriginalFrame(true);
    // The test's reference keeps the sequence alive after the sprite has gone, so that its target
    // can still be read; it must then be null, not a pointer to the dead sprite.
    RefPtr<Action> held = Sequence::create({Animate::create(anim), DelayTime::create(1.f)});
    auto doomed = Sprite::createWithSpriteFrame(own);
    scene->addChild(doomed);
    doomed->runAction(held);
    frames(2);
    doomed->removeFromParent(false);  // no clean-up: the actions stay until it goes
    doomed.reset();
    EXPECT_EQ(held->getTarget(), nullptr);
}

TEST_F(ActionTest, AnActionStartedAgainWhileItRunsIsRefused) {
    // Collects the reports of the three refusals expected below: at once on the same node, on
    // another node, and from the callback.
    enginetest::MisuseRecorder misuse;
    int rounds = 0;
    RefPtr<Action> pulse;
    // Restarted from its own last callback: a loop inside one frame if allowed.
    pulse = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                  ++rounds;
                                  EXPECT_EQ(node->runAction(pulse), nullptr);
                              })});
    EXPECT_NE(node->runAction(pulse), nullptr);
    EXPECT_EQ(node->runAction(pulse), nullptr);  // again at once
    auto other = Node::create();
    scene->addChild(other);
    EXPECT_EQ(other->runAction(pulse), nullptr);  // on another node
    // 0.2 s is time enough for a second round, had the restart from the callback been accepted.
    frames(12);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(misuse.seen.size(), 3u);
    EXPECT_EQ(logCount("engine misuse: runAction: the action is running already"), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);

    // Once it has ended it may run again.
    EXPECT_NE(node->runAction(pulse), nullptr);
    // The callback asks for a restart once more in this round and is refused again, so the report
    // counts had to be checked before it.
    frames(6);
    EXPECT_EQ(rounds, 2);
}

TEST_F(ActionTest, ARestartedActionStopsADebugBuild) {
    auto pulse = MoveBy::create(1.f, Point(1, 0));
    node->runAction(pulse);
    // Where NDEBUG is set, this macro runs the statement without expecting the process to die.
    EXPECT_DEBUG_DEATH(node->runAction(pulse), "engine misuse");
}

TEST_F(ActionTest, CallFuncNHandsItsNodeAndGoesWithIt) {
    std::vector<Node*> seen;
    node->runAction(Sequence::create({DelayTime::create(0.05f), CallFuncN::create([&](Node* n) {
                                          seen.push_back(n);
                                          n->removeFromParent();  // safe from inside
                                      })}));
    Node* raw = node.get();
    node.reset();  // the scene holds it
    // The 0.05 s delay is due on the third frame, in which the node removes itself while its
    // sequence is being stepped.
    frames(3);
    // The addresses are compared without being followed, as the node may be gone by now.
    EXPECT_EQ(seen, (std::vector<Node*>{raw}));
    EXPECT_EQ(scene->getChildrenCount(), 0);

    // A node that goes before the step's turn takes the step with it.
    int calls = 0;
    auto doomed = Node::create();
    scene->addChild(doomed);
    doomed->runAction(
        Sequence::create({DelayTime::create(0.05f), CallFuncN::create([&](Node*) { ++calls; })}));
    frames(1);
    doomed->removeFromParent();
    doomed.reset();
    // Well past the step's due time, so a callback that had outlived its node would have been
    // counted.
    frames(5);
    EXPECT_EQ(calls, 0);
}
