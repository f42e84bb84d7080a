/*
 * Shows a picture with a close button and reports its closing through shared flags rather than a
 * callback to its opener. closeSwitch reads userInfo.screenState to choose which flags to set,
 * then exitHandling hides the layer and drops its touches. onExit reuses exitHandling but sets no
 * flag.
 */
#include "windows/HelpWin.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "shared/MenuFlags.h"
#include "shared/PauseFlags.h"
#include "shared/RoundFlags.h"
#include "shared/UserInfo.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {
// Screen state while the round's pause window or guide has been opened.
}  // namespace

engine::RefPtr<HelpWin> HelpWin::create() {
    return engine::makeRef<HelpWin>();
}

bool HelpWin::init() {
    if (!Layer::init()) return false;
    setWindow(true);
    const engine::Size size = engine::Director::getInstance().getWinSize();

    engine::RefPtr<engine::Sprite> picture = engine::Sprite::create("help_2.png");
    picture->setPosition(VisibleRect::center());
    addChild(picture, 1, kPictureTag);

    engine::RefPtr<engine::MenuItemSprite> close =
        ScaledButton::create("close.png", [this](engine::MenuItem*) { closeSwitch(); });
    // In a 960 by 640 window the button sits at (880, 600).
    close->setPosition(size.width - 80, size.height / 2 + 280);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool HelpWin::onTouchBegan(engine::Touch&) {
    return true;
}

void HelpWin::closeSwitch() {
    // This returns before any flag changes, so the opener is not told of a close that did not
    // happen.
    if (MenuFlags::showExit) return;
    if (userInfo.screenState == UserInfo::kRoundInterrupted) {
        // The pause flag below is set in either case; an open guide needs this one as well.
        if (RoundFlags::m_guideline == RoundFlags::kGuideShown)
            RoundFlags::m_winPshow = RoundFlags::kWindowClosed;
        PauseFlags::m_showcontrl = PauseFlags::kHelpClosed;
        exitHandling();
    } else {
        exitHandling();
        MenuFlags::m_winShowID = MenuFlags::kNoWindow;
    }
}

void HelpWin::exitHandling() {
    setVisible(false);
    setTouchEnabled(false);
}

void HelpWin::onExit() {
    exitHandling();
    Layer::onExit();
}
