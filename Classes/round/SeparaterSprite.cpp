/*
 * Flies a sorted word off in two legs and reports its arrival. spriteMove lets computeOffset fit
 * the swipe to the screen, then queues both legs and a final call to spriteDel, which runs the
 * callback and hides the word. Being hidden is also the mark that a word has been dealt with.
 */
#include "round/SeparaterSprite.h"

#include "engine/Action.h"
#include "engine/Director.h"

#include <cmath>

void SeparaterSprite::computeOffset(engine::Node* node, engine::Point& move, int& offset) {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    const float y = node->getPositionY();
    // A swipe of -300 from y 200 would end at -100, so the rise becomes 150 and the word climbs to
    // 350. The horizontal part is then the word's own x, which takes a leftward flight to the left
    // edge.
    if (offset < 0 && y + static_cast<float>(offset) < 0) {
        move.x = node->getPositionX();
        offset = static_cast<int>(350.f - y);
    } else if (offset >= 0 && y + static_cast<float>(offset) > visible.height) {
        move.x = visible.width / 2;
        offset = static_cast<int>(visible.height - y);
    } else {
        move.x = visible.width / 2;
    }
}

void SeparaterSprite::spriteMove(QDungDung* item, float direction, QDungDungList& items,
                                 int offset) {
    if (item == nullptr) return;
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    const float half = visible.width / 2;

    engine::Point move;
    computeOffset(item, move, offset);
    const engine::Point firstLeg(move.x * direction, static_cast<float>(offset));
    const engine::Point landing =
        direction < 0 ? engine::Point(60, 220) : engine::Point(visible.width - 60, 220);
    const float rise = static_cast<float>(offset);
    // A flat flick covers its first leg in 0.15 s; a steeper one takes longer.
    const float firstDuration = std::sqrt(rise * rise + half * half) / (half / 0.15f);

    QDungDungList* list = &items;
    item->runAction(engine::Sequence::create({
        engine::MoveBy::create(firstDuration, firstLeg),
        engine::MoveTo::create(0.15f, landing),
        engine::CallFunc::create([target = item, list, landed = landed_] {
            SeparaterSprite(landed).spriteDel(target, *list);
        }),
    }));
    item->flicked = true;
}

void SeparaterSprite::spriteDel(QDungDung* item, QDungDungList&) {
    // A word flicked again in flight has two flights; the first to end judges it.
    if (item == nullptr || !item->isVisible()) return;
    if (landed_) landed_(item);
    item->setVisible(false);
}
