/*
 * Lays the shop over the screen that opened it and hands control back on closing. init builds the
 * frame and the close button, then initLayerWithTag adds the page of packs. returnButton takes the
 * page away first, raises the flag the opener waits for, and detaches the shop. The opener never
 * gets a direct call; it has to watch its flag.
 */
#include "shop/MallScene.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "shared/ButtonSound.h"
#include "shared/MenuFlags.h"
#include "shared/RoundFlags.h"
#include "shared/UserInfo.h"
#include "shop/BasketLayer.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {
constexpr int kCloseMenuZ = 4;
}  // namespace

engine::RefPtr<MallScene> MallScene::create() {
    return engine::makeRef<MallScene>();
}

bool MallScene::init() {
    if (!Layer::init()) return false;
    setWindow(true);
    initChildNodes();
    return true;
}

void MallScene::initChildNodes() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    engine::RefPtr<engine::Sprite> frame = engine::Sprite::create("ShopFrame.png");
    frame->setPosition(size.width / 2, size.height / 2);
    addChild(frame, 0, 0);

    engine::RefPtr<engine::MenuItemSprite> close =
        ScaledButton::create("close.png", [this](engine::MenuItem*) { returnButton(); });
    const engine::Size button = close->getContentSize();
    // The button's right edge ends up 60 units in from the right, and its bottom edge 255 below
    // the top, whatever the picture's size.
    close->setPosition(VisibleRect::rightTop() +
                       engine::Point(-button.width / 2 - 60, button.height / 2 - 255));
    engine::RefPtr<engine::Menu> menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    addChild(menu, kCloseMenuZ);

    initLayerWithTag(kPageTag);
}

void MallScene::initLayerWithTag(int tag) {
    // If no page can be made, the shop still opens with its frame and a working close button.
    if (engine::RefPtr<BasketLayer> page = BasketLayer::create()) addChild(page, kPageZ, tag);
}

void MallScene::returnButton() {
    if (MenuFlags::showExit) return;
    engine::RefPtr<MallScene> self(this);  // detaching below lets go of the opener's hold
    // The page goes explicitly, before the shop itself. Its Singleton registration lasts until it
    // is destroyed, and while it stands BasketLayer::create refuses to make a page for the next
    // shop.
    if (engine::Node* page = getChildByTag(kPageTag)) {
        page->setVisible(false);
        removeChild(page, true);
    }
    sound_.totalMusic("btn.WAV", ButtonSound::voiceOn());
    // The screen state must still be the opener's here, since it selects the flag. Over a round
    // the wrong choice would leave the round waiting; over the main menu, contrlMenu would never
    // see kNoWindow.
    if (userInfo.screenState == UserInfo::kRoundRunning ||
        userInfo.screenState == UserInfo::kRoundInterrupted) {
        RoundFlags::m_winPshow = RoundFlags::kWindowClosed;
    } else {
        MenuFlags::m_winShowID = MenuFlags::kNoWindow;
    }
    setVisible(false);
    removeFromParent();
}
