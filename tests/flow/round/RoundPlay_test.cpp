// Playing a round: the screen, the greeting, the guide, falling words, the
// flick and its flight, the judgement, points, combo and the warning lights.

#include "round/RoundDriver.h"
#include "windows/HelpWin.h"
#include "windows/ResurrectWin.h"

#include "engine/AudioEngine.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace {

using flow::Side;
using RoundPlay = flow::RoundTest;

void clearAudio() {
    engine::AudioEngine::getInstance().clearRecentEvents();
}

// The screen's parts stand where play needs them. (Their exact places are in
// the determinism test's golden dumps, tests/flow/soak/Determinism.golden.)
TEST_F(RoundPlay, ScreenStandsAtItsPlaces) {
    startLevel(2);
    const RoundQuery r = query();
    const engine::Rect screenRect(0, 0, 640, 1136);
    auto box = [](const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        const engine::Point a = n->convertToWorldSpace(engine::Point(0, 0));
        const engine::Point b = n->convertToWorldSpace(engine::Point(s.width, s.height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y));
    };
    auto centre = [&](const engine::Node* n) {
        const engine::Rect b = box(n);
        return engine::Point(b.getMidX(), b.getMidY());
    };
    const struct {
        const char* what;
        const engine::Node* node;
    } parts[] = {
        {"background", r.backgroundSprite()},
        {"left glow", r.leftGlow()},
        {"right glow", r.rightGlow()},
        {"figure", r.manSprite()},
        {"keyword", r.ruleLabel()},
        {"pause button", pauseButton()},
        {"pass-card button", passCardButton()},
        {"light 1", r.healthLight(0)},
        {"light 2", r.healthLight(1)},
        {"light 3", r.healthLight(2)},
        {"progress bar", r.progressBar()},
        {"combo picture", r.comboPicture()},
        {"pass-card count", r.passCardLabel()},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.node, nullptr);
        EXPECT_TRUE(screenRect.containsPoint(centre(p.node))) << "on the screen";
    }
    EXPECT_FLOAT_EQ(box(r.backgroundSprite()).size.width, 640.f) << "the background fills it";
    EXPECT_FLOAT_EQ(box(r.backgroundSprite()).size.height, 1136.f) << "the background fills it";
    // Each glow lights the half a swipe sends a word to.
    EXPECT_LT(centre(r.leftGlow()).x, 320.f);
    EXPECT_GT(centre(r.rightGlow()).x, 320.f);
    // The lights in a row along the top, left to right, apart; the pause button
    // in the top right corner, where the end of a touch never flicks a word.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(centre(r.healthLight(i)).y, 1000.f) << "light " << i + 1;
        if (i > 0) {
            EXPECT_FALSE(box(r.healthLight(i - 1)).intersectsRect(box(r.healthLight(i))))
                << "lights " << i << " and " << i + 1;
        }
    }
    EXPECT_LT(centre(r.healthLight(0)).x, centre(r.healthLight(1)).x);
    EXPECT_LT(centre(r.healthLight(1)).x, centre(r.healthLight(2)).x);
    EXPECT_TRUE(engine::Rect(540, 1036, 100, 100).containsPoint(centre(pauseButton())));
    EXPECT_LT(centre(passCardButton()).y, 200.f) << "the pass-card button at the bottom";
    EXPECT_EQ(r.buttonMenu()->getTag(), GameFighting::kButtonMenuTag);
    EXPECT_EQ(r.passCardLabel()->getParent(), r.backgroundSprite());
    EXPECT_EQ(r.passCardLabel()->getString(), "3");  // a new player's stock
    for (const engine::Node* hidden : {static_cast<const engine::Node*>(r.leftGlow()),
                                       static_cast<const engine::Node*>(r.rightGlow()),
                                       static_cast<const engine::Node*>(r.comboPicture())})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(lights(), (std::array<bool, 3>{false, false, false}));
    EXPECT_FLOAT_EQ(r.progress(), 0.f);
    EXPECT_EQ(userInfo.screenState, 1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    // Drawn from the background up: the figure, the words in front of it, the
    // bar, and the keyword over the words.
    waitForGreeting();
    const QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    EXPECT_LE(r.backgroundSprite()->getLocalZOrder(), r.manSprite()->getLocalZOrder());
    EXPECT_LT(r.manSprite()->getLocalZOrder(), word->getLocalZOrder());
    EXPECT_LT(word->getLocalZOrder(), r.progressBar()->getLocalZOrder());
    EXPECT_LT(r.progressBar()->getLocalZOrder(), r.ruleLabel()->getLocalZOrder());
}

TEST_F(RoundPlay, NoWordFallsDuringTheGreetingAndTheFirstComesRightAfter) {
    startLevel(0);
    // A second round of the same level, counted from its first frame.
    engine::Director::getInstance().replaceScene(GameFighting::scene());
    GameFighting* previous = round();
    int framesRun = 0;
    while (round() == previous && framesRun < 60) {
        frames(1);
        ++framesRun;
    }
    ASSERT_NE(round(), previous);
    framesRun = 1;  // the frame that swapped the scenes ran the round's first step
    EXPECT_EQ(query().keyword(), "Fruit");
    EXPECT_EQ(userInfo.ruleId, 10);
    while (!GameFighting::m_Ready && framesRun < 240) {
        EXPECT_EQ(itemCount(), 0) << "a word fell during the greeting";
        frames(1);
        ++framesRun;
    }
    ASSERT_TRUE(GameFighting::m_Ready);
    // Scale 1 s, fade 1 s, wait 1 s, from the round's first frame.
    EXPECT_NEAR(framesRun, 180, 1);
    EXPECT_FALSE(game().showsText("Ready Go!"));
    // The greeting ends in the frame's actions; the frame step that follows spawns.
    ASSERT_EQ(itemCount(), 1);
    const QDungDung* first = query().fallingItems()[0].get();
    EXPECT_FLOAT_EQ(first->getPositionX(), 320.f);
    EXPECT_FLOAT_EQ(first->getPositionY(), 1076.f - 1.5f);  // spawned, then the fall
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_FALSE(wordOf(first).empty());
}

TEST_F(RoundPlay, WordsFallOneAndAHalfUnitsAFrameAndFollowEach200Units) {
    startLevel(3);
    waitForGreeting();
    frames(1);
    ASSERT_EQ(itemCount(), 1);
    // The next word comes in the first frame the last one is at y <= H - 200.
    int framesRun = 0;
    while (itemCount() == 1 && framesRun < 200) {
        frames(1);
        ++framesRun;
    }
    ASSERT_EQ(itemCount(), 2);
    EXPECT_LE(query().fallingItems()[0]->getPositionY(), 936.f);
    EXPECT_GT(query().fallingItems()[0]->getPositionY(), 936.f - 3.f);
    const float y = query().fallingItems()[0]->getPositionY();
    frames(60);
    EXPECT_FLOAT_EQ(query().fallingItems()[0]->getPositionY(), y - 90.f);
    EXPECT_TRUE(query().spawnedAgain());
    // No word twice in a level.
    frames(500);
    std::vector<int> ids;
    for (const ModleFindWordInfo& w : userInfo.shownWords) ids.push_back(w.smallNum);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(RoundPlay, GuideOpensInTheFirstRoundOfANewPlayerAndItsCloseResumes) {
    startLevel(0, 1, /*guide=*/true);
    // The first frame step opened it.
    HelpWin* help = childOfRound<HelpWin>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getLocalZOrder(), 1000);
    EXPECT_EQ(GameFighting::m_guideline, 2);
    EXPECT_EQ(userInfo.screenState, 2);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(round()->isTouchEnabled());
    EXPECT_FALSE(query().buttonsEnabled());
    frames(300);
    EXPECT_EQ(itemCount(), 0);

    closeWindow(help);
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    EXPECT_TRUE(round()->isTouchEnabled());
    EXPECT_TRUE(query().buttonsEnabled());
    EXPECT_NE(waitForWord(), nullptr);
}

TEST_F(RoundPlay, NoGuideOnceTheSecondLevelIsOpenOrInSeasonTwo) {
    startLevel(0, 1);
    EXPECT_EQ(childOfRound<HelpWin>(), nullptr);
    chooseLevel(0, 2, /*guide=*/true);
    newRound();
    EXPECT_EQ(childOfRound<HelpWin>(), nullptr);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
}

// The points of a correct sort by word level; a wrong one costs a light.
TEST_F(RoundPlay, BelongingWordSentLeftScoresTheLevelsPointsAndSentRightCostsALight) {
    const struct {
        int level;
        std::uint64_t points;
    } cases[] = {{0, 1600}, {1, 50}, {19, 1330}, {25, 1600}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        startLevel(c.level);
        waitForGreeting();
        QDungDung* word = waitForWordOn(Side::Left);
        ASSERT_NE(word, nullptr);
        const std::uint64_t before = userInfo.score;
        const std::uint32_t combo = userInfo.combo;
        clearAudio();
        swipe(word, Side::Left);
        frames(20);
        EXPECT_EQ(userInfo.score, before + c.points);
        EXPECT_EQ(userInfo.combo, combo + 1);
        EXPECT_EQ(userInfo.health, 3);
        EXPECT_TRUE(effectPlayed("shitIn.mp3"));

        word = waitForWordOn(Side::Left);
        ASSERT_NE(word, nullptr);
        const std::uint64_t scored = userInfo.score;
        clearAudio();
        swipe(word, Side::Right);
        frames(20);
        EXPECT_EQ(userInfo.score, scored);
        EXPECT_EQ(userInfo.combo, 0u);
        EXPECT_EQ(userInfo.health, 2);
        EXPECT_TRUE(effectPlayed("lose.wav"));
        EXPECT_EQ(lights(), (std::array<bool, 3>{true, false, false}));
    }
}

TEST_F(RoundPlay, EachJudgementShowsTheComboAndLightsTheSideUntilTheNextSecond) {
    startLevel(5);
    waitForGreeting();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    const Side side = correctSide(word);
    swipe(word, side);
    // The judgement shows in the frame step that follows the end of the flight.
    for (int i = 0; i < 30 && !userInfo.comboShown; ++i) frames(1);
    ASSERT_TRUE(userInfo.comboShown);
    const int shownAt = GameFighting::getTime();
    EXPECT_TRUE(query().comboPicture()->isVisible());
    EXPECT_EQ(query().rightGlow()->isVisible(), side == Side::Right);
    EXPECT_EQ(query().leftGlow()->isVisible(), side == Side::Left);
    ASSERT_EQ(query().comboDigits().size(), 1u);
    EXPECT_TRUE(query().comboDigits()[0]->isFrameDisplayed(
        cache.getSpriteFrameByName("cmbDigit1.PNG").get()));
    EXPECT_FLOAT_EQ(query().comboDigits()[0]->getPositionX(), 520.f);
    EXPECT_FLOAT_EQ(query().progress(), 5.f);
    // Up while the clock reads the same second, down in the frame after it moves on.
    while (GameFighting::getTime() == shownAt) {
        EXPECT_TRUE(query().comboPicture()->isVisible());
        frames(1);
    }
    EXPECT_FALSE(query().comboPicture()->isVisible());
    EXPECT_FALSE(query().rightGlow()->isVisible() || query().leftGlow()->isVisible());
    EXPECT_TRUE(query().comboDigits().empty());

    // A wrong sort shows the combo too, with 0, and lights the side it went to.
    word = waitForWord();
    ASSERT_NE(word, nullptr);
    const Side wrong = other(correctSide(word));
    swipe(word, wrong);
    for (int i = 0; i < 30 && !userInfo.comboShown; ++i) frames(1);
    ASSERT_TRUE(userInfo.comboShown);
    EXPECT_EQ(query().leftGlow()->isVisible(), wrong == Side::Left);
    ASSERT_EQ(query().comboDigits().size(), 1u);
    EXPECT_TRUE(query().comboDigits()[0]->isFrameDisplayed(
        cache.getSpriteFrameByName("cmbDigit0.PNG").get()));
    EXPECT_FLOAT_EQ(query().progress(), 5.f);
}

TEST_F(RoundPlay, TwoCorrectSortsEndingInOneFrameScoreTwiceButCountOnce) {
    startLevel(1);
    playUntilWords(2);
    QDungDung* a = query().fallingItems()[0].get();
    QDungDung* b = query().fallingItems()[1].get();
    // Side by side at one height, so both flights end in the same frame.
    b->setPosition(a->getPosition() + engine::Point(250, 0));
    const Side sideA = correctSide(a), sideB = correctSide(b);
    swipe(a, sideA);
    swipe(b, sideB);
    EXPECT_TRUE(a->flicked && b->flicked);
    frames(20);
    EXPECT_EQ(userInfo.score, 2u * 50u);
    EXPECT_EQ(userInfo.combo, 2u);
    EXPECT_EQ(query().sortedCount(), 1);
    EXPECT_FLOAT_EQ(query().progress(), 5.f);
}

TEST_F(RoundPlay, ThreeWrongSortsLightTheLampsInTurnAndLoseTheRound) {
    startLevel(6);
    waitForGreeting();
    const std::array<bool, 3> expected[] = {
        {true, false, false}, {true, false, true}, {true, true, true}};
    for (int i = 0; i < 2; ++i) {
        sortLowest(false);
        EXPECT_EQ(lights(), expected[i]) << "after wrong sort " << i + 1;
        EXPECT_EQ(childOfRound<ResurrectWin>(), nullptr);
    }
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    swipe(word, other(correctSide(word)));
    clearAudio();
    ASSERT_TRUE(framesUntil([] { return userInfo.health <= 0; }))
        << "the last light never went out";
    // The frame step right after the judgement opens the lost window.
    ResurrectWin* lost = childOfRound<ResurrectWin>();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getLocalZOrder(), 10000);
    EXPECT_EQ(lights(), expected[2]);
    EXPECT_TRUE(effectPlayed("gameOver.wav"));
    EXPECT_FALSE(round()->getGameOverFlag());
    EXPECT_FALSE(round()->isTouchEnabled());
    EXPECT_FALSE(query().buttonsEnabled());

    // Lost: the words stand still, and no second window comes.
    std::vector<float> ys;
    for (const auto& item : query().fallingItems()) ys.push_back(item->getPositionY());
    frames(120);
    ASSERT_EQ(static_cast<std::size_t>(itemCount()), ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i)
        EXPECT_FLOAT_EQ(query().fallingItems()[i]->getPositionY(), ys[i]);
    EXPECT_EQ(shownOverRound<ResurrectWin>(), 1);
    EXPECT_EQ(userInfo.health, 0);
}

TEST_F(RoundPlay, AWordReachingTheFigureCostsALightAndTheLastOneLosesTheRound) {
    startLevel(2);
    waitForGreeting();
    sortLowest(true);  // a combo for the hit to reset
    ASSERT_EQ(userInfo.combo, 1u);
    clearAudio();
    const std::uint64_t score = userInfo.score;
    ASSERT_TRUE(framesUntil([] { return userInfo.health != 3; })) << "no word cost a light";
    EXPECT_EQ(userInfo.health, 2);
    EXPECT_EQ(userInfo.combo, 0u);
    EXPECT_EQ(userInfo.score, score);
    EXPECT_TRUE(effectPlayed("shitEnd.mp3"));
    EXPECT_FALSE(effectPlayed("lose.wav"));
    EXPECT_FALSE(query().comboPicture()->isVisible()) << "a hit is not judged";
    EXPECT_EQ(lights(), (std::array<bool, 3>{true, false, false}));
    // The hit word stopped above the figure's box and goes on the next frame.
    const QDungDung* hit = query().fallingItems()[0].get();
    EXPECT_TRUE(hit->landed);
    EXPECT_FALSE(hit->isVisible());
    EXPECT_LE(hit->getPositionY() - hit->getContentSize().height / 2, 340.f);
    frames(1);
    EXPECT_NE(query().fallingItems()[0].get(), hit);

    userInfo.health = 1;
    clearAudio();
    ASSERT_TRUE(framesUntil([] { return userInfo.health != 1; })) << "no word cost the last light";
    EXPECT_NE(childOfRound<ResurrectWin>(), nullptr);
    EXPECT_TRUE(effectPlayed("gameOver.wav"));
}

TEST_F(RoundPlay, AFlyingWordNeverHitsTheFigure) {
    startLevel(2);
    waitForGreeting();
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    // Let it come down close to the figure, then send it across it.
    ASSERT_TRUE(framesUntil([&] { return word->getPositionY() <= 420; })) << "the word stopped";
    swipe(word, correctSide(word));
    frames(20);
    EXPECT_EQ(userInfo.health, 3);
    EXPECT_EQ(userInfo.combo, 1u);
}

TEST_F(RoundPlay, AFlatSwipeFliesHalfTheScreenSidewaysThenToTheLandingPointIn03Seconds) {
    startLevel(8);
    waitForGreeting();
    // Held: the word leaves the round once judged.
    engine::RefPtr<QDungDung> word = waitForWordOn(Side::Right);
    ASSERT_NE(word, nullptr);
    const float y0 = word->getPositionY();
    const std::uint32_t combo = userInfo.combo;
    swipe(word.get(), Side::Right);
    float maxX = 0;
    int framesToJudge = 0;
    while (word->isVisible() && framesToJudge < 40) {
        frames(1);
        ++framesToJudge;
        maxX = std::max(maxX, word->getPositionX());
        if (word->isVisible()) {
            EXPECT_GE(word->getPositionY(), 200.f);
        }
    }
    EXPECT_EQ(framesToJudge, 18);    // 0.15 s + 0.15 s at 60 frames a second
    EXPECT_NEAR(maxX, 640.f, 25.f);  // 320 + W/2 at the end of the first leg
    EXPECT_FLOAT_EQ(word->getPositionX(), 580.f);
    EXPECT_LT(word->getPositionY(), y0);
    EXPECT_EQ(userInfo.lastSide, -1);  // shown and consumed by the frame step
    EXPECT_EQ(userInfo.combo, combo + 1);
}

TEST_F(RoundPlay, ASteepDownwardSwipeFromALowWordClimbsTo350First) {
    startLevel(9);
    waitForGreeting();
    engine::RefPtr<QDungDung> word = waitForWord();  // held: judged, it leaves the round
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(framesUntil([&] { return word->getPositionY() <= 520; })) << "the word stopped";
    const engine::Point from = word->getPosition();
    // Far below the bottom edge: the rise is clamped so the first leg ends at y 350.
    game().down(from);
    game().up(from + engine::Point(50, -600));
    ASSERT_TRUE(word->flicked);
    float minY = from.y, yAtRightmost = from.y, maxX = 0;
    int frame = 0, rightmostFrame = 0;
    while (word->isVisible()) {
        frames(1);
        ++frame;
        if (!word->isVisible()) break;
        minY = std::min(minY, word->getPositionY());
        if (word->getPositionX() > maxX) {
            maxX = word->getPositionX();
            yAtRightmost = word->getPositionY();
            rightmostFrame = frame;
        }
    }
    EXPECT_GE(minY, 215.f);
    // The horizontal part of the clamped leg is the word's own x (320); the
    // leg ends at y 350, less what the word fell meanwhile (and the part of
    // the second leg run in the same frame). Unclamped, it would head for y -7000.
    EXPECT_NEAR(maxX, 640.f, 25.f);
    EXPECT_NEAR(yAtRightmost, 350.f - 1.5f * static_cast<float>(rightmostFrame), 15.f);
}

TEST_F(RoundPlay, TheLaterOfTwoOverlappingWordsIsGrabbed) {
    startLevel(4);
    playUntilWords(2);
    QDungDung* first = query().fallingItems()[0].get();
    QDungDung* second = query().fallingItems()[1].get();
    second->setPositionY(first->getPositionY() + 40);
    game().down(first->getPosition() + engine::Point(0, 20));
    EXPECT_EQ(pooSrpite, second);
    game().up(first->getPosition() + engine::Point(200, 20));
    EXPECT_TRUE(second->flicked);
    EXPECT_FALSE(first->flicked);
}

TEST_F(RoundPlay, ATapKeepsTheGrabAndALaterSwipeFromEmptySpaceFlicksIt) {
    startLevel(4);
    waitForGreeting();
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    const engine::Point at = word->getPosition();  // a copy: the word falls on
    game().tap(at);
    EXPECT_FALSE(word->flicked);
    EXPECT_EQ(pooSrpite, word);
    game().down(engine::Point(100, 700));
    game().up(engine::Point(300, 700));
    EXPECT_TRUE(word->flicked);
    EXPECT_EQ(pooSrpite, nullptr);
    EXPECT_EQ(touchPoint.downPoint, engine::Point());
    EXPECT_EQ(touchPoint.upPoint, engine::Point());
}

TEST_F(RoundPlay, ASwipeEndingInThePauseCornerDoesNothing) {
    startLevel(4);
    waitForGreeting();
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    game().down(word->getPosition());
    game().up(engine::Point(600, 1100));
    EXPECT_FALSE(word->flicked);
    EXPECT_EQ(pooSrpite, word);  // still grabbed
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
}

TEST_F(RoundPlay, AWordThatHitTheFigureWhileGrabbedCannotBeFlicked) {
    startLevel(4);
    waitForGreeting();
    QDungDung* word = waitForWord();
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(framesUntil([&] { return word->getPositionY() <= 380; })) << "the word stopped";
    game().down(word->getPosition());
    ASSERT_TRUE(framesUntil([&] { return word->landed; })) << "the word never landed";
    game().up(word->getPosition() + engine::Point(200, 0));
    EXPECT_FALSE(word->flicked);
    EXPECT_EQ(userInfo.health, 2);
}

TEST_F(RoundPlay, TheFigureLooksUpEveryFiveSecondsAndTheMusicChangesEveryFifty) {
    startLevel(1);
    const engine::Sprite* man = query().manSprite();
    engine::SpriteFrame* own = man->getSpriteFrame();
    clearAudio();
    frames(5 * 60 + 2);
    EXPECT_NE(man->getSpriteFrame(), own) << "no newspaper look at 5 s";
    frames(66);  // three pictures of 0.35 s
    EXPECT_EQ(man->getSpriteFrame(), own);
    userInfo.health = 3;
    int plays = 0;
    frames(45 * 60);
    for (const engine::AudioEvent& e : audio())
        if (e.call == engine::AudioCall::PlayMusic) ++plays;
    EXPECT_EQ(plays, 1);
    EXPECT_GE(moisc, 0);
    EXPECT_LE(moisc, 2);
}

}  // namespace
