/*
 * Builds the shop's rows of card packs and turns a press into a saved credit. init walks kPacks
 * twice, once for the buy buttons, which share one menu, and once for the pictures and counts.
 * Each button passes its row's card count to buyPack, which updates the Player and saves. Adding
 * or changing a row in kPacks therefore alters the button, the picture and the credit together.
 */
#include "shop/BasketLayer.h"

#include "display/NumShowFunction.h"
#include "helpers/ScaledButton.h"
#include "profile/Player.h"
#include "shared/MenuFlags.h"

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

#include <vector>

engine::RefPtr<BasketLayer> BasketLayer::create() {
    // The Singleton constructor asserts that no instance is registered, so the check has to come
    // before the object is built.
    if (getSingletonPtr() != nullptr) {
        engine::log("BasketLayer: a shop page is already open");
        return nullptr;
    }
    return engine::makeRef<BasketLayer>();
}

bool BasketLayer::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);

    std::vector<engine::RefPtr<engine::MenuItem>> buttons;
    for (const Pack& pack : kPacks) {
        // Captured by value, so each button keeps its own count after the loop: the second row's
        // button calls buyPack(26).
        const unsigned cards = pack.cards;
        engine::RefPtr<engine::MenuItemSprite> buy =
            ScaledButton::create("ShBuy.png", [this, cards](engine::MenuItem*) { buyPack(cards); });
        buy->setPosition(485, pack.y);
        buttons.push_back(buy);
    }
    engine::RefPtr<engine::Menu> menu = engine::Menu::create(buttons);
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);

    // Bottom row first, each frame before its icon, so every icon draws over
    // its frame.
    for (auto row = std::rbegin(kPacks); row != std::rend(kPacks); ++row) {
        engine::RefPtr<engine::Sprite> frame = engine::Sprite::create("ShBagframe.png");
        frame->setPosition(318, row->y);
        addChild(frame, 0);
        engine::RefPtr<engine::Sprite> icon = engine::Sprite::create("passCar.png");
        icon->setPosition(157, row->y);
        addChild(icon, 0);
        engine::LabelAtlas* count = AtlasNumShow::LableNumShowFun(frame.get(), "num_35.png", 35, 49,
                                                                  '.', engine::Point(215, 30), 1);
        AtlasNumShow::LableNumSetString(count, static_cast<int>(row->cards));
    }
    return true;
}

bool BasketLayer::onTouchBegan(engine::Touch&) {
    return true;
}

void BasketLayer::buyPack(unsigned cards) {
    if (MenuFlags::showExit) return;
    Player* player = Player::getSingletonPtr();
    // Without a Player there is no profile to credit, and the press has no effect.
    if (player == nullptr) return;
    player->addProps(kPassCard, cards);
    player->saveData();
}
