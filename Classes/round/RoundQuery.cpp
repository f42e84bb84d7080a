/*
 * Answers questions about a round by reading GameFighting's fields through a const reference, with
 * no copy of its own, so an answer is the state at the moment of the call. Pictures, labels and
 * the bar come back as non-owning pointers, the lists as references into the round. The
 * GameFighting object must therefore outlive the reader and what the reader was handed.
 */
#include "round/RoundQuery.h"

#include "round/GameFighting.h"

const QDungDungList& RoundQuery::fallingItems() const {
    return round_.fallingItems;
}
std::int32_t RoundQuery::sortedCount() const {
    return round_.sortedCount;
}
std::int32_t RoundQuery::levelIndex() const {
    return round_.levelIndex;
}
bool RoundQuery::levelPassed() const {
    return round_.levelPassed;
}
bool RoundQuery::spawnedAgain() const {
    return round_.spawnedAgain;
}
// The bar is null when addProgressBar could not make it; that reads as 0, the same as a level just
// begun.
float RoundQuery::progress() const {
    return round_.progressBar ? round_.progressBar->getPercentage() : 0.f;
}
std::string RoundQuery::keyword() const {
    return round_.ruleLabel != nullptr ? round_.ruleLabel->getString() : std::string();
}
bool RoundQuery::buttonsEnabled() const {
    return round_.buttonMenu != nullptr && round_.buttonMenu->isEnabled();
}

const engine::Sprite* RoundQuery::backgroundSprite() const {
    return round_.backgroundSprite;
}
const engine::Sprite* RoundQuery::leftGlow() const {
    return round_.leftGlow;
}
const engine::Sprite* RoundQuery::rightGlow() const {
    return round_.rightGlow;
}
const engine::Sprite* RoundQuery::manSprite() const {
    return round_.manSprite;
}
const engine::Sprite* RoundQuery::comboPicture() const {
    return round_.comboPicture;
}
const engine::Sprite* RoundQuery::passedPicture() const {
    return round_.passedPicture;
}
// at() throws std::out_of_range for an index past the last light instead of reading beyond the
// array.
const engine::Sprite* RoundQuery::healthLight(std::size_t i) const {
    return round_.healthLights.at(i).get();
}
const std::vector<engine::RefPtr<engine::Sprite>>& RoundQuery::comboDigits() const {
    return round_.comboDigits;
}
const engine::LabelTTF* RoundQuery::ruleLabel() const {
    return round_.ruleLabel;
}
const engine::LabelAtlas* RoundQuery::passCardLabel() const {
    return round_.passCardLabel;
}
const engine::ProgressTimer* RoundQuery::progressBar() const {
    return round_.progressBar.get();
}
const engine::Menu* RoundQuery::buttonMenu() const {
    return round_.buttonMenu;
}
