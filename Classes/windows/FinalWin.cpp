#include "windows/FinalWin.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "shared/Seasons.h"
#include "shared/UserInfo.h"
#include "windows/Celebration.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

engine::RefPtr<FinalWin> FinalWin::create() {
    return engine::makeRef<FinalWin>();
}

bool FinalWin::init() {
    if (!engine::Layer::init()) return false;
    // A window with no handler of its own: it still covers what lies beneath.
    setWindow(true);
    const engine::Size win = engine::Director::getInstance().getWinSize();

    engine::RefPtr<engine::Sprite> background = engine::Sprite::create(
        smallLevelScene::m_seasonV == Seasons::kSeason2 ? "guangjun.png" : "guangjun2.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 1, kBackgroundTag);
    // Rays behind the trophy and behind the close button, the way on, and
    // confetti over the panel below its title.
    engine::RefPtr<Celebration> party =
        Celebration::create(engine::Rect(60, win.height / 2 - 318, 520, 520), 30);
    party->addBurst(engine::Point(win.width / 2, win.height / 2 + 88), 0.62f);
    party->addBurst(engine::Point(win.width - 80, win.height / 2 + 340), 0.4f);
    addChild(party, 1);

    engine::RefPtr<engine::MenuItemSprite> close =
        ScaledButton::create("close.png", [this](engine::MenuItem*) { closeSwitch(); });
    close->setPosition(win.width - 80, win.height / 2 + 340);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);
    return true;
}

void FinalWin::onExit() {
    engine::Layer::onExit();
    exitHandling();
}

void FinalWin::exitHandling() {
    setVisible(false);
}

void FinalWin::closeSwitch() {
    const int state = userInfo.screenState;
    // A round whose pause window or guide was used runs with state 2; no map
    // is there to take the request, so the window leads to the map itself.
    const bool inRound = dynamic_cast<GameFighting*>(getParent()) != nullptr;
    if (state == UserInfo::kRoundRunning || (state == UserInfo::kRoundInterrupted && inRound)) {
        engine::RefPtr<engine::Scene> map = smallLevelScene::scene();
        if (!map) {
            engine::log("the level map could not be built");
            return;
        }
        engine::Director::getInstance().replaceScene(map);
        userInfo.screenState = UserInfo::kFrontScreens;
        exitHandling();
        return;
    }
    if (state == UserInfo::kFrontScreens) exitHandling();
    smallLevelScene::m_wincontrl = smallLevelScene::kRemoveFinal;
    smallLevelScene::m_con = smallLevelScene::kFinalClosed;
}
