/*
 * Carries out the pass card by starting the same flight a swipe would, through SeparaterSprite,
 * with the direction taken from the word's own answer.
 */
#include "round/ToolLogic.h"

#include "round/RoundLook.h"

#include "engine/Director.h"

void ToolLogic::toolLogicTotalFun(TOOL_ENUM tool, QDungDungList& items, int value, Player*, bool,
                                  PauseData&) {
    if (tool == TOOL_AUTO_SEPARATE) autoSeparateTool(items, value);
}

void ToolLogic::autoSeparateTool(QDungDungList& items, int) {
    if (items.empty()) return;
    QDungDung* target = nullptr;
    for (const engine::RefPtr<QDungDung>& item : items) {
        if (!item->landed) {
            target = item.get();
            break;
        }
    }
    if (target == nullptr) return;
    const float top = engine::Director::getInstance().getVisibleSize().height;
    // Only the first item not yet landed is considered: if it is already flying or still too high,
    // the call does nothing and later items are not tried.
    if (target->flicked || target->landed || target->getPositionY() > top - 100) return;
    // A checkFlag of 1 belongs to the left side, any other value to the right.
    const float direction = target->wordInfo.checkFlag == 1 ? -1.f : 1.f;
    SeparaterSprite(landed_).spriteMove(target, direction, items, 0);
    RoundLook::cardAtWork(target);
}
