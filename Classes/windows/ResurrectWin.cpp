/*
 * Shows the lost picture with two ways on, both ending in a scene change through WindowKit.
 * yesButton prepares the shared start kind and screen state before the next round is made.
 * noButton takes the window down first, then raises the player's best score if needed and goes to
 * the main menu.
 */
#include "windows/ResurrectWin.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "profile/Player.h"
#include "round/GameFighting.h"
#include "shared/ButtonSound.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shell/FirstInerface.h"
#include "windows/WindowKit.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

#include <cstdint>

using engine::MenuItem;
using engine::RefPtr;
using engine::Sprite;

RefPtr<ResurrectWin> ResurrectWin::create() {
    return engine::makeRef<ResurrectWin>();
}

bool ResurrectWin::init() {
    if (!Layer::init()) return false;
    setWindow(true);
    initResurrect();
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void ResurrectWin::initResurrect() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();

    RefPtr<Sprite> background = Sprite::create("lose.png");
    background->setPosition(VisibleRect::center());
    // The picture lies at 1 and the menu at 2, so the buttons draw over it.
    addChild(background, 1);

    RefPtr<engine::MenuItemSprite> again =
        ScaledButton::create("restart.png", [this](MenuItem* sender) { yesButton(sender); });
    again->setPosition(size.width / 2 - 150, size.height / 2 - 60);

    RefPtr<engine::MenuItemSprite> menuButton =
        ScaledButton::create("returnfirst.png", [this](MenuItem* sender) { noButton(sender); });
    menuButton->setPosition(size.width / 2 + 130, size.height / 2 - 60);

    RefPtr<engine::Menu> menu = engine::Menu::create({again, menuButton});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 2);
}

bool ResurrectWin::onTouchBegan(engine::Touch&) {
    return true;
}

void ResurrectWin::yesButton(MenuItem*) {
    ButtonSound::play();
    shitVector.startKind = ShitVector::kRestart;
    // The new round starts as running, whatever state the lost one left behind.
    userInfo.screenState = UserInfo::kRoundRunning;
    WindowKit::fadeTo(GameFighting::scene(), "round");
}

void ResurrectWin::noButton(MenuItem*) {
    RefPtr<ResurrectWin> keep(this);  // the parent may hold the last reference
    ButtonSound::play();
    // The window leaves the screen before the next scene is requested; keep holds it alive until
    // this method returns.
    removeFromParent();
    const std::uint64_t score = userInfo.score;
    Player* player = Player::getSingletonPtr();
    // Only a strictly higher score is written: 700 replaces a best of 500, while an equal 500
    // changes nothing.
    if (player != nullptr && player->getMaxScore() < score) player->setMaxScore(score);
    WindowKit::fadeTo(FirstInerface::scene(), "main menu");
}
