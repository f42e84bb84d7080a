// The help window: opened from the main menu and closed again, and its close
// button's hand-back chosen by the screen state.

#include "round/GameFighting.h"
#include "shared/UserInfo.h"
#include "shell/ShellDriver.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"

#include "engine/Director.h"

namespace {

class HelpTest : public flow::ShellFlowTest {
  protected:
    void TearDown() override {
        GameFighting::m_guideline = 0;
        GameFighting::m_winPshow = 0;
        PauseInterface::m_showcontrl = 0;
        ShellFlowTest::TearDown();
    }
    // The shown help window, or null.
    HelpWin* shownHelp() const {
        FirstInerface* menu = screen<FirstInerface>();
        if (menu == nullptr) return nullptr;
        for (const auto& child : menu->getChildren())
            if (auto* help = dynamic_cast<HelpWin*>(child.get()))
                if (help->isVisible()) return help;
        return nullptr;
    }
    engine::MenuItem* closeButton(HelpWin* help) const {
        return help ? onlyItem(help->getChildByTag(HelpWin::kMenuTag)) : nullptr;
    }
};

TEST_F(HelpTest, OpensOverTheMenuAndGivesItBack) {
    launchToMenu();
    engine::AudioEngine::getInstance().clearRecentEvents();
    tapMenu(kHelp);
    HelpWin* help = shownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getLocalZOrder(), 100000);
    EXPECT_EQ(FirstInerface::m_winShowID, 1);
    EXPECT_FALSE(menuOfMenu()->isEnabled());
    EXPECT_FALSE(screen<FirstInerface>()->isTouchEnabled());
    ASSERT_FALSE(audio().empty());
    EXPECT_EQ(audio().back().file, "btn.WAV");
    ASSERT_NE(help->getChildByTag(HelpWin::kPictureTag), nullptr);
    EXPECT_EQ(help->getChildByTag(HelpWin::kPictureTag)->getPosition(), engine::Point(320, 568));
    ASSERT_NE(closeButton(help), nullptr);
    EXPECT_EQ(closeButton(help)->getPosition(), engine::Point(560, 848));
    shot("help");

    // Covered, the menu's buttons do nothing.
    tapMenu(kShop);
    EXPECT_EQ(FirstInerface::m_winShowID, 1);

    engine::AudioEngine::getInstance().clearRecentEvents();
    tapNode(closeButton(help));
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(FirstInerface::m_winShowID, 0);
    EXPECT_TRUE(audio().empty());  // closing makes no sound
    // tap() ran a frame after the close: the menu answers again.
    EXPECT_TRUE(menuOfMenu()->isEnabled());
    tapMenu(kShop);
    EXPECT_EQ(FirstInerface::m_winShowID, 2);
}

TEST_F(HelpTest, EveryOpeningMakesANewWindow) {
    launchToMenu();
    tapMenu(kHelp);
    tapNode(closeButton(shownHelp()));
    tapMenu(kHelp);
    EXPECT_EQ(countOf<HelpWin>(), 2);
    EXPECT_NE(shownHelp(), nullptr);
    EXPECT_EQ(FirstInerface::m_winShowID, 1);
}

// The close button tells the opener chosen by the screen state: inside a
// round (2) the pause window, and the round too when the guide was shown.
TEST_F(HelpTest, CloseHandsBackByScreenState) {
    struct Case {
        int state, guideline;
        bool exitOpen;
        bool closes;
        int winPshow, showcontrl, winShowID;
    };
    const Case cases[] = {
        {2, 2, false, true, 1, 1, 7},  // the first round's guide, or its pause window's help
        {2, 0, false, true, 0, 1, 7},  // the pause window's help
        {4, 2, false, true, 0, 0, 0},  // the main menu
        {1, 0, false, true, 0, 0, 0},  // any other state hands back to the menu
        {2, 2, true, false, 0, 0, 7},  // the exit dialog is open: inert
    };
    launchToMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "state " << c.state << " guide " << c.guideline << " exit " << c.exitOpen);
        engine::RefPtr<HelpWin> help = HelpWin::create();
        ASSERT_TRUE(help);
        screen<FirstInerface>()->addChild(help, 1000);
        userInfo.screenState = c.state;
        GameFighting::m_guideline = c.guideline;
        GameFighting::m_winPshow = 0;
        PauseInterface::m_showcontrl = 0;
        FirstInerface::m_winShowID = 7;
        FirstInerface::showExit = c.exitOpen;
        tapNode(closeButton(help.get()));
        EXPECT_EQ(help->isVisible(), !c.closes);
        EXPECT_EQ(help->isTouchEnabled(), !c.closes);
        EXPECT_EQ(GameFighting::m_winPshow, c.winPshow);
        EXPECT_EQ(PauseInterface::m_showcontrl, c.showcontrl);
        EXPECT_EQ(FirstInerface::m_winShowID, c.winShowID);
        EXPECT_EQ(GameFighting::m_guideline, c.guideline);
        FirstInerface::showExit = false;
        help->removeFromParent();
    }
}

}  // namespace
