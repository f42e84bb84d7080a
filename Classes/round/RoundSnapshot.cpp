/*
 * Turns a running round into a PauseData record and back. The words travel beside the record in a
 * separate list, and the two are matched by index alone. A resume therefore has to pass resumable
 * first, and then call restoreItem with the item record and the word of the same index.
 */
#include "round/RoundSnapshot.h"

#include "shared/Seasons.h"
#include "shared/UserInfo.h"

#include "engine/Log.h"

PauseData RoundSnapshot::record(int levelIndex, float progress, const QDungDungList& items,
                                std::vector<ModleFindWordInfo>& words) {
    PauseData record;
    record.combo = static_cast<std::int32_t>(userInfo.combo);
    record.progress = progress;
    record.score = userInfo.score;
    record.health = userInfo.health;
    record.sequence = 1;
    record.levelIndex = levelIndex;
    // The rule id follows from the level: level 7 is stored with rule 17.
    record.ruleId = levelIndex + 10;
    record.itemCount = 0;
    for (const engine::RefPtr<QDungDung>& item : items) {
        // The limit is tested before the word is stored, so an item that does not fit leaves
        // neither a word nor a record.
        if (record.itemCount >= PauseData::kMaxItems) break;
        // Words are appended and the list is not cleared here: it must arrive empty for words[i]
        // to belong to record.items[i].
        words.push_back(item->wordInfo);
        PauseItemData& saved = record.items[record.itemCount];
        saved.x = item->getPositionX();
        saved.y = item->getPositionY();
        saved.itemNumber = item->itemNumber;
        saved.flicked = item->flicked ? 1 : 0;
        saved.landed = item->landed ? 1 : 0;
        record.itemCount += 1;
    }
    return record;
}

bool RoundSnapshot::resumable(const PauseData& record, std::size_t keptWords) {
    // The negative count is ruled out first; cast to size_t, -1 would become a huge number in the
    // comparison with keptWords.
    if (record.itemCount < 0 || record.itemCount > PauseData::kMaxItems ||
        keptWords < static_cast<std::size_t>(record.itemCount) || record.levelIndex < 0 ||
        record.levelIndex > Seasons::kLastLevel) {
        engine::log(
            "the paused round cannot be resumed (level %d, %d items, %zu words): it starts "
            "afresh",
            record.levelIndex, record.itemCount, keptWords);
        return false;
    }
    return true;
}

engine::RefPtr<QDungDung> RoundSnapshot::restoreItem(const PauseItemData& saved,
                                                     const ModleFindWordInfo& word) {
    // The point given here is only a placeholder; the saved position replaces it below.
    engine::RefPtr<QDungDung> item = QDungDung::qDungDungInitPoint(0, engine::Point());
    if (!item) return item;
    item->itemNumber = saved.itemNumber;
    item->landed = saved.landed != 0;
    item->flicked = saved.flicked != 0;
    item->setPosition(saved.x, saved.y);
    if (item->landed) item->setVisible(false);
    item->wordInfo = word;
    return item;
}
