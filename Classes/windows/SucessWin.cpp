#include "windows/SucessWin.h"

#include "display/VisibleRect.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "round/ShitVector.h"
#include "round/UserInfo.h"
#include "shell/ButtonSound.h"
#include "shell/FirstInerface.h"
#include "shell/ScaledButton.h"
#include "windows/Celebration.h"
#include "windows/WindowKit.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

using engine::MenuItem;
using engine::RefPtr;
using engine::Sprite;

namespace {

constexpr int kLevels = 40;
constexpr int kPlayed = 40;  // Lv_SmJudge[kPlayed + i]: level i is being played

// The lowest level marked as being played, or -1.
int playedLevel() {
    for (int i = 0; i < kLevels; ++i)
        if (Lv_SmJudge[kPlayed + i] == 1) return i;
    return -1;
}

// A new round with the given start kind, the round running.
void startRound(int startKind) {
    shitVector.startKind = startKind;
    userInfo.screenState = 1;
    WindowKit::fadeTo(GameFighting::scene(), "round");
}

}  // namespace

RefPtr<SucessWin> SucessWin::create() {
    return engine::makeRef<SucessWin>();
}

bool SucessWin::init() {
    if (!Layer::init()) return false;
    // A window with no handler of its own: it still covers what lies beneath.
    setWindow(true);
    build();
    return true;
}

void SucessWin::build() {
    const engine::Size win = engine::Director::getInstance().getWinSize();

    RefPtr<Sprite> background = Sprite::create("win.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);
    // Confetti above the panel, clear of its words, and rays behind "next", the way on.
    RefPtr<Celebration> party =
        Celebration::create(engine::Rect(24, win.height / 2 + 222, win.width - 48, 330));
    party->addBurst(engine::Point(win.width / 2 + 150, win.height / 2 - 60), 0.62f);
    addChild(party, 0);

    RefPtr<engine::MenuItemSprite> next =
        ScaledButton::create("next.png", [this](MenuItem* sender) { NextLv(sender); });
    next->setPosition(win.width / 2 + 150, win.height / 2 - 60);
    next->setFocusStart(true);

    RefPtr<engine::MenuItemSprite> menuButton =
        ScaledButton::create("sucmenu.png", [this](MenuItem* sender) { ReturnMenu(sender); });
    menuButton->setPosition(win.width / 2, win.height / 2 + 20);

    RefPtr<engine::MenuItemSprite> again =
        ScaledButton::create("bigan.png", [this](MenuItem* sender) { RestartGame(sender); });
    again->setPosition(win.width / 2 - 150, win.height / 2 - 60);

    RefPtr<engine::Menu> menu = engine::Menu::create({next, menuButton, again});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);
}

void SucessWin::NextLv(MenuItem*) {
    const int played = playedLevel();
    if (played < 0) {
        engine::log("success window: no level is marked as played; the marks stay");
    } else {
        // The round shows the final window after the last level, so the next
        // level exists; should it not, the last level stays the one played.
        const int next = played + 1 < kLevels ? played + 1 : played;
        for (int m = 0; m < kLevels; ++m) Lv_SmJudge[kPlayed + m] = 0;
        Lv_SmJudge[kPlayed + next] = 1;
        Lv_SmJudge[next] = 1;
    }
    startRound(1);
}

void SucessWin::RestartGame(MenuItem*) {
    const int played = playedLevel();
    if (played < 0) {
        engine::log("success window: no level is marked as played; the marks stay");
    } else {
        Lv_SmJudge[kPlayed + played] = 1;
        // Replaying a passed level still unlocks the next one (none after the last).
        if (played + 1 < kLevels) Lv_SmJudge[played + 1] = 1;
    }
    startRound(2);
}

void SucessWin::ReturnMenu(MenuItem*) {
    WindowKit::fadeTo(FirstInerface::scene(), "main menu");
}
