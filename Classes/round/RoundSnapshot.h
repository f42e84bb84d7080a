#pragma once
// The round's snapshot in both directions: the record a pause writes from the
// round records and the items on screen, the check that a stored record can be
// resumed, and the items brought back from it. It changes nothing of the round
// layer; the round removes, adds and labels the items itself.

#include "profile/PauseData.h"
#include "round/QDungDung.h"
#include "tables/ModleFindWordInfo.h"

#include <cstddef>
#include <vector>

class RoundSnapshot {
  public:
    // The record of the round at `levelIndex` with the progress bar at
    // `progress`: combo, score and health from userInfo, and one item record
    // per item, in list order and at most PauseData::kMaxItems; the words of
    // the saved items go to `words`, in the same order.
    static PauseData record(int levelIndex, float progress, const QDungDungList& items,
                            std::vector<ModleFindWordInfo>& words);
    // False, with one log line, for a record the round will not resume: its
    // item count or level is out of range, or fewer words were kept than it
    // has items.
    static bool resumable(const PauseData& record, std::size_t keptWords);
    // The item of a saved record, at its place and with its word, not yet
    // labelled nor added; null when the item cannot be made. A word that had
    // just hit the figure was already hidden: it goes on the first frame
    // instead of standing on the figure for good.
    static engine::RefPtr<QDungDung> restoreItem(const PauseItemData& saved,
                                                 const ModleFindWordInfo& word);
};
