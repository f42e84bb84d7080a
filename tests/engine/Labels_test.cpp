/*
 * Builds labels and progress bars without placing them in a scene, then checks the sizes they work
 * out and the draw calls they make. Each node is drawn by hand into a RecordingRenderer, so the
 * dest rectangles compared are in the node's own space and the src rectangles are in texture
 * pixels. A map or font that can't be loaded must still give a label, of zero size and with one
 * logged line, while a cell width of 0 or a null sprite gives a null result.
 */
#include "EngineTestUtil.h"

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

using LabelAtlasTest = EngineTest;

TEST_F(LabelAtlasTest, CellsFollowTheCharacterMap) {
    const std::string map = writeBmp("digits.bmp", 100, 70);  // 2 x 2 cells of 50 x 35
    auto label = LabelAtlas::create("31", map, 50, 35, '0');
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(100, 35));
    struct Case {
        char c;
        bool has;
        Rect cell;
    };
    // Cells run left to right and then down, starting at '0'. '3' has index 3, so with 2 columns
    // it is in column 1 of row 1, at (50, 35). '4' would be index 4, one past the last cell, and
    // '/' is the character just before '0', so both ends of the range are tried.
    const Case cases[] = {{'0', true, {0, 0, 50, 35}},
                          {'1', true, {50, 0, 50, 35}},
                          {'2', true, {0, 35, 50, 35}},
                          {'3', true, {50, 35, 50, 35}},
                          {'4', false, {}},
                          {'/', false, {}}};
    for (const Case& c : cases) {
        Rect cell;
        EXPECT_EQ(label->cellFor(c.c, cell), c.has) << c.c;
        // For a character without a cell only the return value counts; what the rectangle then
        // holds is not checked.
        if (c.has) {
            EXPECT_EQ(cell, c.cell) << c.c;
        }
    }
    label->setString("1x3");  // 'x' has no cell: left blank
    EXPECT_EQ(label->getString(), "1x3");
    // The blank still takes up its width: 3 characters x 50 = 150.
    EXPECT_EQ(label->getContentSize(), Size(150, 35));
    RecordingRenderer r;
    label->draw(r, AffineTransform());
    // Three characters give two draws. 'x' is skipped but moves the position on, so '3' lands at x
    // = 100 and not at 50.
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_EQ(r.draws[0].dest, Rect(0, 0, 50, 35));
    EXPECT_EQ(r.draws[1].dest, Rect(100, 0, 50, 35));
    EXPECT_EQ(r.draws[1].src, Rect(50, 35, 50, 35));
}

TEST_F(LabelAtlasTest, MissingMapOrBadCellsFailSafely) {
    auto label = LabelAtlas::create("12", "no-such-digits.png", 27, 35, '0');
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(logCount("no-such-digits.png"), 1);
    RecordingRenderer r;
    label->draw(r, AffineTransform());
    EXPECT_TRUE(r.draws.empty());
    // The missing image above still gave a label, so it is the cell width of 0 that makes this one
    // null: no column count can be worked out from it.
    EXPECT_EQ(LabelAtlas::create("1", "x.png", 0, 35, '0'), nullptr);
}

using LabelTTFTest = EngineTest;

TEST_F(LabelTTFTest, SizesFollowTextAndBox) {
    const std::string font = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no Liberation Sans installed";
    auto one = LabelTTF::create("Ready", font, 40);
    auto two = LabelTTF::create("Ready Go!", font, 40);
    ASSERT_TRUE(one && two);
    EXPECT_GT(one->getContentSize().width, 0.f);
    // Widths are compared with each other, not with fixed numbers, which would depend on the
    // installed font.
    EXPECT_GT(two->getContentSize().width, one->getContentSize().width);
    EXPECT_EQ(one->getAnchorPoint(), Point(0.5f, 0.5f));
    auto boxed = LabelTTF::create("Äpfel und Birnen fallen lange herunter", font, 30,
                                  Size(200, 150), TextHAlign::Left, TextVAlign::Center);
    // With a box given, the content size is the box itself, however the text wraps inside it.
    EXPECT_EQ(boxed->getContentSize(), Size(200, 150));
    EXPECT_EQ(boxed->getString(), "Äpfel und Birnen fallen lange herunter");
    Texture* white = boxed->getTexture();
    boxed->setColor(Color3B{225, 10, 113});
    EXPECT_NE(boxed->getTexture(), white) << "a new colour renders the text again";
    EXPECT_EQ(boxed->getContentSize(), Size(200, 150));
    RecordingRenderer r;
    boxed->draw(r, AffineTransform());
    ASSERT_EQ(r.draws.size(), 1u);
    // A tint as well would multiply the colour in twice: the blue of 113 would come out near 50.
    EXPECT_EQ(r.draws[0].tint, Color3B()) << "the colour is in the pixels, not a modulation";
    Texture* before = boxed->getTexture();
    boxed->setString(boxed->getString());    // unchanged text: no new texture
    boxed->setColor(Color3B{225, 10, 113});  // unchanged colour: none either
    EXPECT_EQ(boxed->getTexture(), before);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelTTFTest, MissingFontGivesAnEmptyLabel) {
    auto label = LabelTTF::create("score", "NoSuchFontAnywhere", 24);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getString(), "score");
    EXPECT_EQ(logCount("NoSuchFontAnywhere"), 1);
}

using ProgressTimerTest = EngineTest;

// On each axis a rate of 1 makes the length follow the percentage and a rate of 0 keeps it full.
// The part left over is split by the midpoint: 25 percent from the right shows 25 of 100, and 1 x
// (100 - 25) puts its left edge at 75.
TEST_F(ProgressTimerTest, BarShowsTheMidpointAndRateShare) {
    struct Case {
        const char* name;
        Point midpoint;
        Point rate;
        float percent;
        Rect shown;  // of a 100 x 40 sprite
    };
    const Case cases[] = {
        {"left to right, half", {0, 0.5f}, {1, 0}, 50, {0, 0, 50, 40}},
        {"left to right, empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 40}},
        {"left to right, full", {0, 0.5f}, {1, 0}, 100, {0, 0, 100, 40}},
        {"above 100 clamps", {0, 0.5f}, {1, 0}, 150, {0, 0, 100, 40}},
        {"below 0 clamps", {0, 0.5f}, {1, 0}, -5, {0, 0, 0, 40}},
        {"both axes grow", {0, 0.5f}, {1, 1}, 50, {0, 10, 50, 20}},
        {"from the right", {1, 0.5f}, {1, 0}, 25, {75, 0, 25, 40}},
        {"from the middle", {0.5f, 0.5f}, {1, 0}, 50, {25, 0, 50, 40}},
    };
    for (const Case& c : cases) {
        auto bar = ProgressTimer::create(
            Sprite::createWithTexture(Texture::createSolid(100, 40, Color4B{})));
        ASSERT_TRUE(bar);
        bar->setType(ProgressTimerType::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        const Rect s = bar->shownRect();
        EXPECT_NEAR(s.origin.x, c.shown.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(s.origin.y, c.shown.origin.y, 1e-3) << c.name;
        EXPECT_NEAR(s.size.width, c.shown.size.width, 1e-3) << c.name;
        EXPECT_NEAR(s.size.height, c.shown.size.height, 1e-3) << c.name;
        RecordingRenderer r;
        bar->draw(r, AffineTransform());
        // An empty bar must issue no draw at all, not one of zero width.
        if (c.shown.size.width == 0) {
            EXPECT_TRUE(r.draws.empty()) << c.name;
        } else {
            ASSERT_EQ(r.draws.size(), 1u) << c.name;
            // "both axes grow" is the drawn case whose source does not begin at row 0: its top is
            // at 10 + 20 = 30, so it starts at row 40 - 30 = 10.
            EXPECT_EQ(r.draws[0].dest, c.shown) << c.name;
            // Texture rows run downwards: the bottom of node space is the last row.
            EXPECT_NEAR(r.draws[0].src.origin.y, 40 - c.shown.getMaxY(), 1e-3) << c.name;
        }
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}
