// The exit dialog over the main menu: opened once by the back key, it takes
// every touch, "no" closes it only when the touch ends on "no", "yes" ends
// the application.

#include "ShellDriver.h"
#include "map/smallLevelScene.h"
#include "shell/shitKeypadDelegate.h"

#include "engine/Director.h"

namespace {

// The helpers look the dialog up afresh on every call instead of keeping a pointer, so they return
// null once a touch has closed it.
class ExitDialogTest : public flow::ShellFlowTest {
  protected:
    shitKeypadDelegate* dialog() const { return find<shitKeypadDelegate>(); }
    // The dialog's buttons: its one-button menus in the order yes, no.
    engine::MenuItem* dialogButton(int which) const {
        shitKeypadDelegate* d = dialog();
        if (d == nullptr) return nullptr;
        int seen = 0;
        // The index moves on only for children that are menus, because the cast is tested before
        // the increment. With which = 1 the first menu is passed over at seen 0 and the second
        // matches at seen 1; with fewer menus the result is null.
        for (const auto& child : d->getChildren())
            if (dynamic_cast<engine::Menu*>(child.get()) && seen++ == which)
                return onlyItem(child.get());
        return nullptr;
    }
    engine::MenuItem* yes() const { return dialogButton(0); }
    engine::MenuItem* no() const { return dialogButton(1); }
    // Half the content size is a point in the node's own space; the conversion makes it a world
    // point that a touch can use. The node must not be null.
    static engine::Point centreOf(const engine::Node* n) {
        return n->convertToWorldSpace(
            engine::Point(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
};

TEST_F(ExitDialogTest, BackTwiceOpensOneDialog) {
    launchToMenu();
    back();
    frames(1);
    back();
    frames(1);
    EXPECT_EQ(countOf<shitKeypadDelegate>(), 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getParent(), screen<FirstInerface>());
    EXPECT_EQ(dialog()->getLocalZOrder(), 100000);
    EXPECT_TRUE(FirstInerface::showExit);
    // The buttons stand beside the banner's middle.
    ASSERT_NE(yes(), nullptr);
    ASSERT_NE(no(), nullptr);
    // BadInput_test.cpp taps these same two points to show that nothing answers there without a
    // dialog, so a moved button changes both tests.
    EXPECT_FLOAT_EQ(centreOf(yes()).x, 435.f);
    EXPECT_FLOAT_EQ(centreOf(yes()).y, 538.f);
    EXPECT_FLOAT_EQ(centreOf(no()).x, 200.f);
    EXPECT_FLOAT_EQ(centreOf(no()).y, 538.f);
    shot("exit-dialog");
}

TEST_F(ExitDialogTest, ButtonsUnderTheDialogDoNothing) {
    launchToMenu();
    back();
    const MenuButton buttons[] = {kStar, kShop, kSound, kHelp};
    for (MenuButton b : buttons) {
        SCOPED_TRACE(b);
        // Emptied for each button, so that the silence checked below is that of this tap alone.
        engine::AudioEngine::getInstance().clearRecentEvents();
        tapMenu(b);
        settle();
        EXPECT_NE(screen<FirstInerface>(), nullptr);
        EXPECT_EQ(FirstInerface::m_winShowID, 0);
        EXPECT_EQ(dynamic_cast<engine::MenuItemToggle*>(menuButton(kSound))->getSelectedIndex(), 0);
        EXPECT_TRUE(audio().empty());
    }
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(ExitDialogTest, NoClosesOnlyWhenTheTouchEndsOnIt) {
    launchToMenu();
    back();
    ASSERT_NE(no(), nullptr);
    const engine::Point onNo = centreOf(no());
    game().down(onNo);
    frames(1);
    // The touch starts on "no" but is released 300 units above it, which must leave the dialog
    // open.
    game().move(engine::Point(onNo.x, onNo.y + 300));
    frames(1);
    game().up(engine::Point(onNo.x, onNo.y + 300));
    frames(1);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_TRUE(FirstInerface::showExit);

    // Set by hand, so the check below proves that "no" clears the map's flag as well, rather than
    // finding it already false.
    smallLevelScene::showExit = true;
    tapNode(no());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(FirstInerface::showExit);
    EXPECT_FALSE(smallLevelScene::showExit);
    EXPECT_FALSE(engine::Director::getInstance().isEndRequested());
    // The menu answers again, and back opens a new dialog.
    tapMenu(kHelp);
    EXPECT_EQ(FirstInerface::m_winShowID, 1);
}

TEST_F(ExitDialogTest, BackAfterNoOpensANewDialog) {
    launchToMenu();
    back();
    tapNode(no());
    back();
    EXPECT_EQ(countOf<shitKeypadDelegate>(), 1);
    EXPECT_TRUE(FirstInerface::showExit);
}

TEST_F(ExitDialogTest, YesEndsTheApplication) {
    launchToMenu();
    back();
    engine::AudioEngine::getInstance().clearRecentEvents();
    tapNode(yes());
    EXPECT_TRUE(engine::Director::getInstance().isEndRequested());
    // Only a played effect fails here; other audio calls, or none, are accepted.
    for (const engine::AudioEvent& e : audio()) EXPECT_NE(e.call, engine::AudioCall::PlayEffect);
}

}  // namespace
