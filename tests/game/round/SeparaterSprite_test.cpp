// The flight of a sorted word hands its end to the callback it was given,
// once, and knows nothing of the round.

#include "round/SeparaterSprite.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Flies a word across a bare scene with no round behind it. The fixture puts one word into a
// running scene, a test starts the flight through spriteMove on a temporary SeparaterSprite, and
// frames() then steps time until it lands. The callback from recorder() notes which word came in
// and whether it still showed, and the tests compare those notes with the word's final state.
class SeparaterSpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        item = engine::makeRef<QDungDung>();
        item->setPosition(320, 800);
        scene->addChild(item);
        items.push_back(item);
    }
    void TearDown() override {
        items.clear();
        item = nullptr;
        scene = nullptr;
        engine::Director::getInstance().reset();
    }
    // Clock and director advance by the same step of 1/60 s, so frames(60) plays about one second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Clock::getInstance().advance(1.f / 60.f);
            engine::Director::getInstance().mainLoopStep(1.f / 60.f);
        }
    }
    // Visibility has to be noted inside the call, because the word is hidden by the time the test
    // can look.
    SeparaterSprite::Landed recorder() {
        return [this](QDungDung* landed) {
            ended.push_back(landed);
            visibleAtEnd.push_back(landed->isVisible());
        };
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<QDungDung> item;
    QDungDungList items;
    std::vector<QDungDung*> ended;
    std::vector<bool> visibleAtEnd;
};

TEST_F(SeparaterSpriteTest, TheEndOfTheFlightGoesToTheCallbackOnceThenTheWordHides) {
    SeparaterSprite(recorder()).spriteMove(item.get(), -1.f, items, 0);
    EXPECT_TRUE(item->flicked);
    frames(5);
    EXPECT_TRUE(ended.empty()) << "the word is still flying";
    frames(60);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], item.get());
    EXPECT_TRUE(visibleAtEnd[0]) << "the callback sees the word before it hides";
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->getPosition(), engine::Point(60, 220));
}

TEST_F(SeparaterSpriteTest, AWordFlickedAgainInFlightIsHandedOverOnce) {
    SeparaterSprite(recorder()).spriteMove(item.get(), 1.f, items, 0);
    frames(3);
    // This flick comes three frames into the first flight. Both recorders push into the same list,
    // so a size of 1 means one flight reported, not two.
    SeparaterSprite(recorder()).spriteMove(item.get(), -1.f, items, 0);
    frames(60);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_FALSE(item->isVisible());
}

TEST_F(SeparaterSpriteTest, AFlightWithoutACallbackStillHidesTheWord) {
    SeparaterSprite(nullptr).spriteMove(item.get(), 1.f, items, 0);
    frames(60);
    EXPECT_FALSE(item->isVisible());
}

}  // namespace
