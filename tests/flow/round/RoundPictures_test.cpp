// The round's pictures as the real renderer draws them: every word's label
// inside the box a finger grabs it by, and nothing but the background in the
// strip along the screen's edges.

#include "display/TTFshow.h"
#include "display/WordTile.h"
#include "round/GameFighting.h"
#include "round/RoundDriver.h"
#include "tables/LoadWordModleXML.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using RoundPictures = flow::RoundTest;

// A falling word is grabbed by its box, the frame "bWhite_1.png", while the
// player aims at its label. Every word of both built word tables, labelled as
// the round labels it (outline included), must show all its ink inside the
// box's width, or the ends of a long word would not take a finger.
TEST_F(RoundPictures, EveryWordLabelFitsInsideItsBox) {
    startLevel(0);  // the round loads the atlas that holds the box
    const LoadWordModleXML& tables = *LoadWordModleXML::getSingletonPtr();
    std::vector<std::string> words;
    for (std::size_t level = 0; level < tables.levelCount(); ++level)
        for (const ModleFindWordInfo& w : tables.getLevelWords(static_cast<int>(level)))
            words.push_back(w.details);
    for (std::size_t level = 0; level < tables.levelCount1(); ++level)
        for (const ModleFindWordInfo& w : tables.getLevelWords1(static_cast<int>(level)))
            words.push_back(w.details);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    ASSERT_GT(words.size(), 400u) << "both seasons' words";

    // One item alone at the middle, its label made per word, over a colour no
    // label is drawn in, so its glyphs and any outline around them show.
    const engine::Color4B backdrop{255, 0, 255, 255};
    engine::RefPtr<engine::Scene> blank = engine::Scene::create();
    engine::RefPtr<engine::Sprite> fill =
        engine::Sprite::createWithTexture(engine::Texture::createSolid(640, 1136, backdrop));
    ASSERT_TRUE(fill);
    fill->setPosition(320, 568);
    blank->addChild(fill, 0);
    engine::RefPtr<QDungDung> item = QDungDung::qDungDungInitPoint(0, engine::Point());
    ASSERT_TRUE(item);
    const float x = 320.f, y = 568.f;
    item->setPosition(x, y);
    blank->addChild(item, 2);
    engine::Director::getInstance().replaceScene(blank);
    settle();
    const float boxWidth = item->getContentSize().width;

    // Ink is looked for only beside the box, where none may be.
    const int left = static_cast<int>(x - boxWidth / 2), right = static_cast<int>(x + boxWidth / 2);
    const int top = 1136 - static_cast<int>(y) - 75, bottom = 1136 - static_cast<int>(y) + 75;
    auto inkAt = [&](int px, int py) {
        const engine::Color4B c = game().pixel(px, py);
        return std::abs(c.r - backdrop.r) + std::abs(c.g - backdrop.g) +
                   std::abs(c.b - backdrop.b) >
               24;
    };
    auto inkOutside = [&](const std::string& text) {
        item->removeAllChildren();
        item->wordInfo.details = text;
        GameFighting::attachWordLabel(item.get());
        frames(1);
        for (int py = top; py < bottom; ++py) {
            for (int px = 0; px < left; ++px)
                if (inkAt(px, py)) return px;
            for (int px = 639; px >= right; --px)
                if (inkAt(px, py)) return px;
        }
        return -1;
    };
    // The probe sees a label that is too wide: a line of capitals fills the
    // label's own 400-unit box.
    ASSERT_GE(inkOutside("WWWWWWWWWWWWWW"), 0);
    for (const std::string& word : words) {
        const int outside = inkOutside(word);
        EXPECT_LT(outside, 0) << "\"" << word << "\" has ink at x = " << outside
                              << ", outside its box " << left << ".." << right;
    }
}

// A word stands on a tile drawn by its label, while the item itself, the box a
// finger grabs, shows nothing. The widest word's tile, falling down the middle,
// passes the side hints with a margin on both sides.
TEST_F(RoundPictures, TheItemShowsNothingAndTheWidestTilePassesTheSideHints) {
    startLevel(0);
    const LoadWordModleXML& tables = *LoadWordModleXML::getSingletonPtr();
    std::string widest;
    float widestWidth = 0;
    auto consider = [&](const std::vector<ModleFindWordInfo>& words) {
        for (const ModleFindWordInfo& w : words) {
            engine::RefPtr<engine::LabelTTF> label = TTFshow::createTTFShow(w.details);
            label->setOutline(GameFighting::kLabelOutline);
            const float width = WordTile::widthFor(*label);
            if (width > widestWidth) {
                widestWidth = width;
                widest = w.details;
            }
        }
    };
    for (std::size_t level = 0; level < tables.levelCount(); ++level)
        consider(tables.getLevelWords(static_cast<int>(level)));
    for (std::size_t level = 0; level < tables.levelCount1(); ++level)
        consider(tables.getLevelWords1(static_cast<int>(level)));
    ASSERT_FALSE(widest.empty());

    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Sprite> bg = engine::Sprite::create("fightbg.png");
    ASSERT_TRUE(bg);
    bg->setPosition(320, 568);
    scene->addChild(bg, 0);
    engine::Director::getInstance().replaceScene(scene);
    settle();
    const int row = 1136 - 636;  // the side hints' middle, in pixels from the top
    std::vector<engine::Color4B> bare;
    for (int px = 0; px < 640; ++px) bare.push_back(game().pixel(px, row));
    auto differs = [](const engine::Color4B& a, const engine::Color4B& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
    };

    engine::RefPtr<QDungDung> item = QDungDung::qDungDungInitPoint(0, engine::Point());
    ASSERT_TRUE(item);
    item->setPosition(320, 636);
    scene->addChild(item, 2);
    frames(1);
    for (int px = 0; px < 640; ++px)
        ASSERT_FALSE(differs(game().pixel(px, row), bare[std::size_t(px)]))
            << "the item's own picture shows at x = " << px;

    item->wordInfo.details = widest;
    GameFighting::attachWordLabel(item.get());
    frames(1);
    shot("round-widest-tile");
    int tileLeft = 640, tileRight = -1;
    for (int px = 0; px < 640; ++px)
        if (differs(game().pixel(px, row), bare[std::size_t(px)])) {
            tileLeft = std::min(tileLeft, px);
            tileRight = std::max(tileRight, px);
        }
    ASSERT_LE(tileLeft, tileRight) << "\"" << widest << "\" shows no tile";
    const float half = item->getContentSize().width / 2;
    EXPECT_GE(tileLeft, static_cast<int>(320 - half)) << "the tile leaves the word's box";
    EXPECT_LE(tileRight, static_cast<int>(320 + half));
    // The hints' inner ends: the last mint pixel left of the middle, the first blue one right of
    // it.
    int hintLeft = -1, hintRight = 640;
    for (int px = 0; px < 320; ++px)
        if (bare[std::size_t(px)].g > 180 && bare[std::size_t(px)].r < 120) hintLeft = px;
    for (int px = 639; px >= 320; --px)
        if (bare[std::size_t(px)].b > 200 && bare[std::size_t(px)].r < 120) hintRight = px;
    ASSERT_GT(hintLeft, 0);
    ASSERT_LT(hintRight, 640);
    EXPECT_GE(tileLeft - hintLeft, 8) << "\"" << widest << "\"";
    EXPECT_GE(hintRight - tileRight, 8) << "\"" << widest << "\"";
}

// Buttons, lamps, glows, counts and words keep 8 units clear of every screen
// edge: in a busy round, with everything shown that can be, the strip along
// the edges shows exactly what the background alone shows there.
TEST_F(RoundPictures, NothingButTheBackgroundTouchesTheScreenEdges) {
    startLevel(5);
    constexpr int kStrip = 8;
    auto inStrip = [](int px, int py) {
        return px < kStrip || px >= 640 - kStrip || py < kStrip || py >= 1136 - kStrip;
    };
    // The background alone, where the round puts it.
    engine::RefPtr<engine::Scene> bare = engine::Scene::create();
    engine::RefPtr<engine::Sprite> bg = engine::Sprite::create("fightbg.png");
    ASSERT_TRUE(bg);
    bg->setPosition(320, 568);
    bare->addChild(bg);
    engine::Director::getInstance().replaceScene(bare);
    settle();
    std::vector<engine::Color4B> background;
    for (int py = 0; py < 1136; ++py)
        for (int px = 0; px < 640; ++px)
            if (inStrip(px, py)) background.push_back(game().pixel(px, py));

    newRound();
    player().addProps(1007, 888);  // three digits of pass cards
    waitForGreeting();
    for (int i = 0; i < 600 && itemCount() < 5; ++i) frames(1);
    ASSERT_GE(itemCount(), 5);
    userInfo.health =
        1;  // the outer lamps, and the middle one by hand: health 0 would end the round
    round()->bloodShow(round()->healthLights);
    round()->healthLights[1]->setVisible(true);
    userInfo.combo = 888;
    userInfo.lastJudge = 1;
    userInfo.lastSide = 1;
    userInfo.scoredFlag = true;
    round()->combShow();
    round()->leftGlow->setVisible(true);
    frames(1);
    shot("round-edges");

    std::size_t i = 0;
    int differ = 0;
    std::string first;
    for (int py = 0; py < 1136; ++py)
        for (int px = 0; px < 640; ++px) {
            if (!inStrip(px, py)) continue;
            const engine::Color4B a = game().pixel(px, py), b = background[i++];
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6) {
                if (differ++ == 0) first = std::to_string(px) + "," + std::to_string(1136 - 1 - py);
            }
        }
    EXPECT_EQ(differ, 0) << "first at (" << first << ") in design units";
}

}  // namespace
