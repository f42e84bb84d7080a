// The display helpers: digit-sprite rows, digit-atlas labels and the cached
// points of the visible screen.

#include "display/NumShow.h"
#include "display/NumShowFunction.h"
#include "display/VisibleRect.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Resets the shared Director on both sides of a test, so a resolution changed in one does not
// carry into the next. The frames are loaded under a fatal assertion: if the plist is missing, the
// test body does not run.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().setSearchPaths({SORTFALL_BUILT_RESOURCES "/"});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "GameFighting-hd.plist"));
    }
    void TearDown() override { engine::Director::getInstance().reset(); }
};

// The index is the digit itself, which the frame lookup below relies on.
const std::string kDigits[10] = {"cmbDigit0.PNG", "cmbDigit1.PNG", "cmbDigit2.PNG", "cmbDigit3.PNG",
                                 "cmbDigit4.PNG", "cmbDigit5.PNG", "cmbDigit6.PNG", "cmbDigit7.PNG",
                                 "cmbDigit8.PNG", "cmbDigit9.PNG"};

TEST_F(DisplayTest, NumShowMakesOneSpritePerDigitLeftToRight) {
    struct Case {
        std::int64_t number;
        int spacing;
        engine::Point origin;
        std::string digits;                 // the frames shown, in order
        std::vector<engine::Point> places;  // where they stand
    };
    // Zero still shows one digit and a negative number shows none. Sprite i stands at origin.x + i
    // * spacing, so 305 from x 100 with spacing 30 gives 100, 130 and 160. The last number does
    // not fit in 32 bits; cut to that width it would read 1286608618.
    const Case cases[] = {
        {0, 30, {520, 768}, "0", {{520, 768}}},
        {-5, 30, {520, 768}, "", {}},
        {305, 30, {100, 50}, "305", {{100, 50}, {130, 50}, {160, 50}}},
        {9876543210LL,
         10,
         {0, 0},
         "9876543210",
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {80, 0}, {90, 0}}},
    };
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The list comes back emptied first, whatever it held.
        std::vector<engine::RefPtr<engine::Sprite>> sprites = {engine::Sprite::create()};
        NumShow::numShow(c.number, c.spacing, c.origin, kDigits, sprites, 1);
        // Fatal, because the loop below indexes digits and places by the sprite's position in the
        // list.
        ASSERT_EQ(sprites.size(), c.digits.size());
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // Compares pointers, so the sprite must show the very frame held by the cache. For 305
            // and i = 2, '5' - '0' picks kDigits[5].
            EXPECT_EQ(sprites[i]->getSpriteFrame(),
                      cache.getSpriteFrameByName(kDigits[c.digits[i] - '0']).get());
            EXPECT_EQ(sprites[i]->getPosition(), c.places[i]);
            // The sprites come back without a parent; adding them to a node is left to the caller.
            EXPECT_EQ(sprites[i]->getParent(), nullptr);
        }
    }
}

TEST_F(DisplayTest, AtlasLabelIsTaggedOneAndShowsDecimals) {
    engine::RefPtr<engine::Node> frame = engine::Node::create();
    // The label is a plain pointer kept alive by its parent, so frame must outlive its use here.
    engine::LabelAtlas* label = AtlasNumShow::LableNumShowFun(frame.get(), "num_35.png", 35, 49,
                                                              '.', engine::Point(215, 30), 1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(frame->getChildByTag(1), label);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), engine::Point(215, 30));
    EXPECT_EQ(label->getString(), "0");
    EXPECT_NE(label->getTexture(), nullptr);
    // Going from 160 to 0 shows that a shorter text replaces a longer one, and -7 that the sign is
    // kept, unlike in the sprite rows above.
    for (int value : {160, 0, -7}) {
        AtlasNumShow::LableNumSetString(label, value);
        EXPECT_EQ(label->getString(), std::to_string(value));
    }
}

TEST_F(DisplayTest, VisibleRectKeepsTheFirstRectangle) {
    // This call must come before the resolution change, and the result is kept as a copy to
    // compare with later.
    const engine::Rect first = VisibleRect::getVisibleRect();
    // With an empty rectangle several of the points below would coincide and the table would prove
    // little.
    EXPECT_GT(first.size.width, 0.f);
    engine::Director::getInstance().setDesignResolutionSize(100, 200,
                                                            engine::ResolutionPolicy::ExactFit);
    const float x = first.origin.x, y = first.origin.y;
    const float w = first.size.width, h = first.size.height;
    struct Case {
        const char* name;
        engine::Point got, want;
    };
    // The y axis points up, so the top edge is y + h. A rectangle at (0, 0) of 640 by 1136 would
    // have its center at (320, 568) and its right point at (640, 568).
    const Case cases[] = {
        {"right", VisibleRect::right(), {x + w, y + h / 2}},
        {"bottom", VisibleRect::bottom(), {x + w / 2, y}},
        {"center", VisibleRect::center(), {x + w / 2, y + h / 2}},
        {"leftTop", VisibleRect::leftTop(), {x, y + h}},
        {"rightTop", VisibleRect::rightTop(), {x + w, y + h}},
        {"leftBottom", VisibleRect::leftBottom(), {x, y}},
        {"rightBottom", VisibleRect::rightBottom(), {x + w, y}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(VisibleRect::getVisibleRect().size.width, w);
}

}  // namespace
