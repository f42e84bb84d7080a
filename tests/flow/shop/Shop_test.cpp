// The shop over the main menu: five packs that credit pass cards and save at
// once, a close button that hands the menu back, and nothing while the exit
// dialog is open over it.

#include "profile/SaveRecord.h"
#include "round/GameFighting.h"
#include "shared/UserInfo.h"
#include "shell/ShellDriver.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/BasketLayer.h"
#include "shop/MallScene.h"

#include "engine/LabelAtlas.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Drives the shop through real taps on the running game and checks the result in three places: the
// scene tree, the player's profile in memory and the save file on disk. The fixture's finders look
// nodes up anew at each call, so they follow the shop as it opens and closes and give null once it
// is gone. Each test launches to the main menu and opens the shop from there. The window state
// they check lives in statics shared with the game, which one test can leave changed for the next.
class ShopTest : public flow::ShellFlowTest {
  protected:
    // The flag is static and outlives the game instance, and the close cases set it to 1, so it
    // goes back to 0 here.
    void TearDown() override {
        GameFighting::m_winPshow = 0;
        ShellFlowTest::TearDown();
    }
    MallScene* shop() const { return find<MallScene>(); }
    BasketLayer* page() const {
        return shop() ? dynamic_cast<BasketLayer*>(shop()->getChildByTag(MallScene::kPageTag))
                      : nullptr;
    }
    // The pack buttons, top row first.
    engine::MenuItem* packButton(int row) const {
        // The first menu among the page's children holds all the packs, so the row is an index
        // into that one menu.
        BasketLayer* p = page();
        if (p == nullptr) return nullptr;
        for (const auto& child : p->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get()))
                return dynamic_cast<engine::MenuItem*>(menu->getChildren().at(row).get());
        return nullptr;
    }
    // The shop must be open, as s is used unchecked. The first menu directly under it must hold
    // exactly one item, otherwise the answer is null.
    engine::MenuItem* closeButton(MallScene* s) const {
        for (const auto& child : s->getChildren())
            if (dynamic_cast<engine::Menu*>(child.get())) return onlyItem(child.get());
        return nullptr;
    }
    // Pass cards in the save file as it is on disk now.
    unsigned savedPassCards() const {
        std::ifstream in(savePath(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const std::string key = profileKey();
        PlayerInfo info;
        // A failed read is recorded but does not stop the helper, since an ASSERT cannot be used
        // in a function that returns a value.
        EXPECT_EQ(SaveRecord::read(bytes, reinterpret_cast<const unsigned char*>(key.data()),
                                   key.size(), info),
                  SaveRecord::Status::Ok);
        // Adds up every entry with the pass card id, so a count split over several entries still
        // comes out whole.
        unsigned n = 0;
        for (const Prop& p : info.prop())
            if (p.id() == BasketLayer::kPassCard) n += p.num();
        return n;
    }
    unsigned heldPassCards() const {
        return Player::getSingletonPtr()->getPropsNum(BasketLayer::kPassCard);
    }
};

TEST_F(ShopTest, OpensOverTheMenu) {
    launchToMenu();
    // Drops the sounds of the launch, so the last event below can only come from the tap or what
    // follows it.
    engine::AudioEngine::getInstance().clearRecentEvents();
    tapMenu(kShop);
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->getParent(), screen<FirstInerface>());
    EXPECT_EQ(shop()->getLocalZOrder(), 100000);
    EXPECT_EQ(FirstInerface::m_winShowID, 2);
    EXPECT_FALSE(menuOfMenu()->isEnabled());
    ASSERT_FALSE(audio().empty());
    EXPECT_EQ(audio().back().file, "btn.WAV");

    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->getLocalZOrder(), MallScene::kPageZ);
    EXPECT_EQ(BasketLayer::getSingletonPtr(), page());
    EXPECT_EQ(closeButton(shop())->getPosition(), engine::Point(536, 925));
    // Each row: its button at (485, y), its frame at (318, y) showing the count.
    for (int row = 0; row < 5; ++row) {
        const BasketLayer::Pack& pack = BasketLayer::kPacks[row];
        SCOPED_TRACE(pack.cards);
        ASSERT_NE(packButton(row), nullptr);
        EXPECT_EQ(packButton(row)->getPosition(), engine::Point(485, pack.y));
        // Without this flag a row whose frame is missing or misplaced would pass, because the loop
        // would simply skip every child.
        bool framed = false;
        for (const auto& child : page()->getChildren()) {
            auto* count = dynamic_cast<engine::LabelAtlas*>(child->getChildByTag(1));
            if (count == nullptr || child->getPosition() != engine::Point(318, pack.y)) continue;
            framed = true;
            EXPECT_EQ(count->getString(), std::to_string(pack.cards));
            EXPECT_EQ(count->getPosition(), engine::Point(215, 30));
        }
        EXPECT_TRUE(framed);
    }
    shot("shop");
}

TEST_F(ShopTest, EachPressCreditsItsPackAndSaves) {
    launchToMenu();
    tapMenu(kShop);
    // Starts from what the profile already holds, so the test does not depend on a new player's
    // stock.
    unsigned expected = heldPassCards();
    for (int row = 0; row < 5; ++row) {
        const unsigned cards = BasketLayer::kPacks[row].cards;
        SCOPED_TRACE(cards);
        // The total runs on across presses and rows: after the third press of the first row it is
        // the start plus three times that pack's cards.
        for (int press = 1; press <= 3; ++press) {
            engine::AudioEngine::getInstance().clearRecentEvents();
            tapNode(packButton(row));
            expected += cards;
            EXPECT_EQ(heldPassCards(), expected);
            // Read while the game still runs, so a save put off until exit would fail here.
            EXPECT_EQ(savedPassCards(), expected) << "press " << press;
            EXPECT_TRUE(audio().empty());  // no sound for a purchase
        }
    }
    EXPECT_NE(shop(), nullptr);  // the shop stays open
    stop();
    EXPECT_EQ(readProfile()->getPropsNum(BasketLayer::kPassCard), expected);
}

TEST_F(ShopTest, CloseGivesTheMenuBack) {
    launchToMenu();
    tapMenu(kShop);
    engine::AudioEngine::getInstance().clearRecentEvents();
    tapNode(closeButton(shop()));
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(BasketLayer::getSingletonPtr(), nullptr);
    EXPECT_EQ(FirstInerface::m_winShowID, 0);
    ASSERT_FALSE(audio().empty());
    EXPECT_EQ(audio().back().file, "btn.WAV");
    // The tap ran a frame after the close: the menu answers, and a second
    // opening shows a fresh shop.
    tapMenu(kShop);
    ASSERT_NE(shop(), nullptr);
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(countOf<MallScene>(), 1);
    EXPECT_EQ(FirstInerface::m_winShowID, 2);
}

TEST_F(ShopTest, CloseHandsBackByScreenState) {
    struct Case {
        int state;
        int winPshow, winShowID;
    };
    const Case cases[] = {{1, 1, 2}, {2, 1, 2}, {4, 0, 0}, {0, 0, 0}};
    launchToMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        tapMenu(kShop);
        // Set between opening and closing, so the close is what meets this state.
        userInfo.screenState = c.state;
        // Cleared for each case: state 2 leaves 1 behind, which would fail state 4, where 0 is
        // expected.
        GameFighting::m_winPshow = 0;
        tapNode(closeButton(shop()));
        EXPECT_EQ(GameFighting::m_winPshow, c.winPshow);
        EXPECT_EQ(FirstInerface::m_winShowID, c.winShowID);
        // States 1 and 2 leave this at 2, the value of an open shop, so it is put back by hand
        // before the next case opens the shop again.
        FirstInerface::m_winShowID = 0;
        frames(1);
    }
}

TEST_F(ShopTest, InertWhileTheExitDialogIsOpen) {
    launchToMenu();
    tapMenu(kShop);
    back();
    ASSERT_NE(find<shitKeypadDelegate>(), nullptr);
    shot("shop-exit-dialog");
    const unsigned before = heldPassCards();
    // The dialog takes every touch; with it gone the flag alone still holds
    // the shop's buttons.
    for (bool dialogShown : {true, false}) {
        SCOPED_TRACE(dialogShown);
        // Hidden rather than removed, so the dialog still exists while it no longer takes the
        // taps.
        if (!dialogShown) find<shitKeypadDelegate>()->setVisible(false);
        if (!dialogShown) find<shitKeypadDelegate>()->setTouchEnabled(false);
        tapNode(packButton(0));
        tapNode(closeButton(shop()));
        EXPECT_EQ(heldPassCards(), before);
        ASSERT_NE(shop(), nullptr);
        EXPECT_TRUE(shop()->isVisible());
        // A close that went through would have changed this to 0, as it does from the main menu.
        EXPECT_EQ(FirstInerface::m_winShowID, 2);
    }
}

}  // namespace
