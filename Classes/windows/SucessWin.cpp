#include "windows/SucessWin.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "round/GameFighting.h"
#include "shared/ButtonSound.h"
#include "shared/Seasons.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shell/FirstInerface.h"
#include "windows/Celebration.h"
#include "windows/WindowKit.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using engine::MenuItem;
using engine::RefPtr;
using engine::Sprite;

namespace {

constexpr int kPlayed = Seasons::kLevels;  // Lv_SmJudge[kPlayed + i]: level i is being played

// A new round with the given start kind, the round running.
void startRound(int startKind) {
    shitVector.startKind = startKind;
    userInfo.screenState = UserInfo::kRoundRunning;
    WindowKit::fadeTo(GameFighting::scene(), "round");
}

// The window's own pictures (its celebration's are the level-passed
// picture's, shown already).
constexpr const char* kPictures[] = {"win.png", "next.png", "sucmenu.png", "bigan.png"};

}  // namespace

void SucessWin::preloadPictures() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().preloadImage(picture);
}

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
        Celebration::create(engine::Rect(48, win.height / 2 + 222, win.width - 96, 300));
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
    const int played = Seasons::playedLevel();
    if (played < 0) {
        engine::log("success window: no level is marked as played; the marks stay");
    } else {
        // The round shows the final window after the last level, so the next
        // level exists; should it not, the last level stays the one played.
        const int next = played + 1 < Seasons::kLevels ? played + 1 : played;
        for (int m = 0; m < Seasons::kLevels; ++m) Lv_SmJudge[kPlayed + m] = 0;
        Lv_SmJudge[kPlayed + next] = 1;
        Lv_SmJudge[next] = 1;
    }
    startRound(ShitVector::kNextLevel);
}

void SucessWin::RestartGame(MenuItem*) {
    const int played = Seasons::playedLevel();
    if (played < 0) {
        engine::log("success window: no level is marked as played; the marks stay");
    } else {
        Lv_SmJudge[kPlayed + played] = 1;
        // Replaying a passed level still unlocks the next one (none after the last).
        if (played + 1 < Seasons::kLevels) Lv_SmJudge[played + 1] = 1;
    }
    startRound(ShitVector::kRestart);
}

void SucessWin::ReturnMenu(MenuItem*) {
    WindowKit::fadeTo(FirstInerface::scene(), "main menu");
}
