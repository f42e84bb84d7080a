/*
 * Builds the sprite that carries a falling word, fetching its frame on demand, and withdraws a
 * dying item from the shared touch pointer.
 */
#include "round/QDungDung.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

engine::RefPtr<QDungDung> QDungDung::qDungDungInitPoint(int kind, const engine::Point& offset) {
    engine::RefPtr<QDungDung> item = engine::makeRef<QDungDung>();
    if (!item || !item->DungSpriteInit(kind)) return nullptr;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    item->setPosition(win.width / 2 + offset.x, win.height - 60 + offset.y);
    // Opacity hides only the frame's picture; the item still answers isVisible, which RoundLook
    // tests before it counts a word.
    item->setOpacity(0);
    return item;
}

bool QDungDung::DungSpriteInit(int) {
    itemNumber = 0;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // The frame lives in the round's atlas, which a change of scene gives back
    // when nothing holds it.
    if (!frames.hasSpriteFrame("bWhite_1.png"))
        frames.addSpriteFramesWithFile("GameFighting-hd.plist");
    // Asked again after the load; false here makes the factory return null.
    if (!frames.hasSpriteFrame("bWhite_1.png")) return false;
    setSpriteFrame(frames.getSpriteFrameByName("bWhite_1.png"));
    return true;
}

QDungDung::~QDungDung() {
    if (pooSrpite == this) pooSrpite = nullptr;
}
