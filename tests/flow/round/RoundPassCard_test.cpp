// The pass card in a round: spending one sorts a falling word by itself; with
// none left the button opens the shop over the paused round.

#include "round/RoundDriver.h"
#include "shop/MallScene.h"
#include "tables/PropsInfo.h"

namespace {

using flow::Side;

class RoundPassCard : public flow::RoundTest {
  protected:
    unsigned cards() const { return player().getPropsNum(kPassCardId); }
    // A level under way: the second word has appeared, the first is in reach.
    void twoWordsFalling() {
        waitForGreeting();
        for (int i = 0; i < 200 && !query().spawnedAgain(); ++i) frames(1);
        ASSERT_TRUE(query().spawnedAgain());
    }
};

TEST_F(RoundPassCard, ACardSortsTheLowestWordToItsSideOnce) {
    startLevel(10);
    waitForGreeting();
    frames(1);
    ASSERT_EQ(cards(), 3u);
    tapNode(passCardButton());
    EXPECT_EQ(cards(), 3u) << "spent before a second word appeared";
    EXPECT_FALSE(userToolInfo->passCardOn);

    for (int i = 0; i < 200 && !query().spawnedAgain(); ++i) frames(1);
    // Held: the word leaves the round once judged.
    engine::RefPtr<QDungDung> first = query().fallingItems()[0];
    const Side side = correctSide(first.get());
    tapNode(passCardButton());
    tapNode(passCardButton());  // within the same second: nothing more
    EXPECT_EQ(cards(), 2u);
    EXPECT_TRUE(effectPlayed("btn.WAV"));
    EXPECT_TRUE(first->flicked) << "the frame step's auto-sort did not send the lowest word";
    frames(20);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(userInfo.combo, 1u);
    EXPECT_EQ(userInfo.score, 260u);
    EXPECT_EQ(userInfo.lastSide, -1);
    EXPECT_EQ(side == Side::Left ? 60.f : 580.f, first->getPositionX());
    // One card, one attempt: the next word waits for the player.
    QDungDung* next = waitForWord();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(framesUntil([&] { return next->getPositionY() <= 900; })) << "the word stopped";
    EXPECT_FALSE(next->flicked);
    // The effect ends after its use time (5 s at level 1).
    EXPECT_TRUE(userToolInfo->passCardOn);
    frames(6 * 60);
    EXPECT_FALSE(userToolInfo->passCardOn);
}

TEST_F(RoundPassCard, WithTheLowestWordInFlightTheAttemptIsSpent) {
    startLevel(10);
    twoWordsFalling();
    QDungDung* first = query().fallingItems()[0].get();
    QDungDung* second = query().fallingItems()[1].get();
    swipe(first, correctSide(first));
    tapNode(passCardButton());
    EXPECT_EQ(cards(), 2u);
    frames(60);
    EXPECT_FALSE(second->flicked);
    EXPECT_EQ(userInfo.combo, 1u);
}

TEST_F(RoundPassCard, WithoutCardsTheShopOpensOverThePausedRoundAndHandsBack) {
    startLevel(10);
    twoWordsFalling();
    player().destroyProps(kPassCardId, cards());
    frames(1);
    EXPECT_EQ(query().passCardLabel()->getString(), "0");
    tapNode(passCardButton());
    MallScene* shop = childOfRound<MallScene>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 100000);
    EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
    EXPECT_FALSE(round()->isTouchEnabled());
    EXPECT_FALSE(query().buttonsEnabled());
    EXPECT_TRUE(player().isHasGame()) << "the pause behind the shop writes the snapshot";
    const float y = query().fallingItems()[0]->getPositionY();
    frames(30);
    EXPECT_FLOAT_EQ(query().fallingItems()[0]->getPositionY(), y);

    // The 5-card pack, then close.
    player().addProps(kPassCardId, 5);
    player().saveData();
    frames(1);
    EXPECT_EQ(query().passCardLabel()->getString(), "5")
        << "the count follows the profile while paused";
    closeWindow(shop);
    frames(1);
    EXPECT_EQ(round()->isGameState(), GAME_RUN);
    EXPECT_TRUE(round()->isTouchEnabled());
    EXPECT_TRUE(query().buttonsEnabled());
    EXPECT_LT(query().fallingItems()[0]->getPositionY(), y);
    // From now on the button spends a card and opens no shop.
    frames(60);
    tapNode(passCardButton());
    EXPECT_EQ(cards(), 4u);
    EXPECT_EQ(countOf<MallScene>(), 1);
}

}  // namespace
