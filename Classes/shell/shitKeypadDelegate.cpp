/*
 * Shows the yes/no exit dialog and passes touches to its buttons by hand. init checks the pictures
 * before adding anything, then builds the banner and two one-button menus whose own touch handling
 * is off. onTouchBegan offers a touch to both menus and notes which of them took it; the later
 * touch events go to those alone. "No" lowers the exit flags and detaches the dialog, while "yes"
 * ends the application.
 */
#include "shell/shitKeypadDelegate.h"

#include "helpers/ScaledButton.h"
#include "shared/MapFlags.h"
#include "shared/MenuFlags.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr const char* kAtlas = "exit-hd.plist";
constexpr int kMenuZ = 11;
}  // namespace

engine::RefPtr<shitKeypadDelegate> shitKeypadDelegate::create() {
    return engine::makeRef<shitKeypadDelegate>();
}

bool shitKeypadDelegate::init() {
    if (!Layer::init()) return false;
    setWindow(true);
    // Without its pictures the dialog would be an invisible layer taking every
    // touch, with nothing to close it: it does not open.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    if (!frames.addSpriteFramesWithFile(kAtlas)) {
        engine::logDebug("the exit dialog does not open without %s", kAtlas);
        return false;
    }
    // The atlas can load and still lack a picture, so each name is checked before the first child
    // is added.
    for (const char* frame : {"banner.png", "yes.png", "no.png"}) {
        if (!frames.hasSpriteFrame(frame)) {
            engine::logWarning("%s has no frame %s: the exit dialog does not open", kAtlas, frame);
            return false;
        }
    }
    const engine::Director& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Point origin = director.getVisibleOrigin();
    const engine::Point centre(origin.x + size.width / 2, origin.y + size.height / 2);

    engine::RefPtr<engine::Sprite> banner = engine::Sprite::createWithSpriteFrameName("banner.png");
    banner->setPosition(centre);
    addChild(banner, 0);

    // Each button alone in its menu, placed where the button stands. The menus
    // register no handler of their own: the dialog feeds them.
    auto oneButtonMenu = [this](const char* frame, const engine::Point& at,
                                void (shitKeypadDelegate::*action)()) {
        engine::RefPtr<engine::Menu> menu =
            engine::Menu::create({ScaledButton::createWithSpriteFrameName(
                frame, [this, action](engine::MenuItem*) { (this->*action)(); })});
        menu->setTouchEnabled(false);
        menu->setPosition(at);
        addChild(menu, kMenuZ);
        // The plain pointer stays usable because addChild has made the dialog hold the menu.
        return menu.get();
    };
    yesMenu_ = oneButtonMenu("yes.png", centre + engine::Point(115, -30),
                             &shitKeypadDelegate::menuYesCallback);
    noMenu_ = oneButtonMenu("no.png", centre + engine::Point(-120, -30),
                            &shitKeypadDelegate::menuNoCallback);
    noMenu_->getChildren().front()->setFocusStart(true);  // the keyboard stays in the game

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool shitKeypadDelegate::onTouchBegan(engine::Touch& touch) {
    // Both notes are cleared first, so nothing left from an earlier touch can send this one to the
    // wrong menu.
    yesTracking_ = false;
    noTracking_ = false;
    yesTracking_ = yesMenu_->onTouchBegan(touch);
    noTracking_ = noMenu_->onTouchBegan(touch);
    // The touch is claimed even when neither button took it; that is what shields the screen
    // underneath.
    return true;
}

void shitKeypadDelegate::onTouchMoved(engine::Touch& touch) {
    if (yesTracking_) yesMenu_->onTouchMoved(touch);
    if (noTracking_) noMenu_->onTouchMoved(touch);
}

void shitKeypadDelegate::onTouchEnded(engine::Touch& touch) {
    engine::RefPtr<shitKeypadDelegate> self(this);  // "no" takes the dialog away
    if (yesTracking_) {
        // The note is dropped before the menu gets the event, because the event can run the
        // button's callback and take the dialog down; a cancel arriving in the meantime then has
        // nothing to pass on.
        yesTracking_ = false;
        yesMenu_->onTouchEnded(touch);
    }
    if (noTracking_) {
        noTracking_ = false;
        noMenu_->onTouchEnded(touch);
    }
}

void shitKeypadDelegate::onTouchCancelled(engine::Touch& touch) {
    if (yesTracking_) yesMenu_->onTouchCancelled(touch);
    if (noTracking_) noMenu_->onTouchCancelled(touch);
    yesTracking_ = false;
    noTracking_ = false;
}

// This also runs when "no" detaches a dialog on a running scene; touch is already off by then, and
// the second call changes nothing.
void shitKeypadDelegate::onExit() {
    setVisible(false);
    setTouchEnabled(false);
    Layer::onExit();
}

// showExit is left raised, so handlers that check it, such as the shop's buy and close buttons,
// stay inactive while the application ends.
void shitKeypadDelegate::menuYesCallback() {
    engine::Director::getInstance().end();
}

// The dialog does not know which screen opened it, so it lowers the flags of both the main menu
// and the level map.
void shitKeypadDelegate::menuNoCallback() {
    MenuFlags::showExit = false;
    MapFlags::showExit = false;
    setTouchEnabled(false);
    // This comes last because it can drop the final hold on the dialog; onTouchEnded keeps its own
    // reference for that reason, and no member may be used after this line.
    removeFromParent();
}
