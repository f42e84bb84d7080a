#include "windows/ResurrectWin.h"

#include "display/VisibleRect.h"
#include "profile/Player.h"
#include "round/GameFighting.h"
#include "round/ShitVector.h"
#include "round/UserInfo.h"
#include "shell/FirstInerface.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

#include <cstdint>

using engine::MenuItem;
using engine::RefPtr;
using engine::Sprite;

namespace {

// A picture and, while pressed, a copy of it scaled by 1.1 from the item's corner.
RefPtr<engine::MenuItemSprite> scaledButton(const char* file, MenuItem::Callback cb) {
    RefPtr<Sprite> pressed = Sprite::create(file);
    pressed->setScale(1.1f);
    return engine::MenuItemSprite::create(Sprite::create(file), pressed, std::move(cb));
}

}  // namespace

RefPtr<ResurrectWin> ResurrectWin::create() {
    return engine::makeRef<ResurrectWin>();
}

bool ResurrectWin::init() {
    if (!Layer::init()) return false;
    initResurrect();
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void ResurrectWin::initResurrect() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();

    RefPtr<Sprite> background = Sprite::create("lose.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 1);

    RefPtr<engine::MenuItemSprite> again =
        scaledButton("restart.png", [this](MenuItem* sender) { yesButton(sender); });
    again->setPosition(size.width / 2 - 150, size.height / 2 - 60);

    RefPtr<engine::MenuItemSprite> menuButton =
        scaledButton("returnfirst.png", [this](MenuItem* sender) { noButton(sender); });
    menuButton->setPosition(size.width / 2 + 130, size.height / 2 - 60);

    RefPtr<engine::Menu> menu = engine::Menu::create({again, menuButton});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 2);
}

bool ResurrectWin::onTouchBegan(engine::Touch&) {
    return true;
}

void ResurrectWin::yesButton(MenuItem*) {
    Player* player = Player::getSingletonPtr();
    sound_.totalMusic("btn.WAV", player != nullptr && player->getVoiceStat());
    shitVector.startKind = 2;
    userInfo.screenState = 1;
    if (RefPtr<engine::Scene> next = GameFighting::scene()) {
        engine::Director::getInstance().replaceScene(next);
    } else {
        engine::log("lost window: the round scene could not be made");
    }
}

void ResurrectWin::noButton(MenuItem*) {
    RefPtr<ResurrectWin> keep(this);  // the parent may hold the last reference
    Player* player = Player::getSingletonPtr();
    sound_.totalMusic("btn.WAV", player != nullptr && player->getVoiceStat());
    removeFromParent();
    const std::uint64_t score = userInfo.score;
    if (player != nullptr && player->getMaxScore() < score) player->setMaxScore(score);
    if (RefPtr<engine::Scene> next = FirstInerface::scene()) {
        engine::Director::getInstance().replaceScene(next);
    } else {
        engine::log("lost window: the main menu scene could not be made");
    }
}
