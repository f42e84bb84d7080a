#pragma once
// The round as a reader sees it: what it counts and what it shows, answered
// without letting the reader change it. The tests read the round through it,
// so a change of how the round keeps its state touches one file.

#include "round/QDungDung.h"

#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GameFighting;

class RoundQuery {
  public:
    explicit RoundQuery(const GameFighting& round) : round_(round) {}

    // Play.
    const QDungDungList& fallingItems() const;
    std::int32_t sortedCount() const;
    std::int32_t levelIndex() const;
    bool levelPassed() const;
    bool spawnedAgain() const;
    // The level's progress, 0 to 100 percent; 0 without a bar.
    float progress() const;
    // The keyword shown; empty without a label.
    std::string keyword() const;
    // True while the pause and pass-card buttons answer.
    bool buttonsEnabled() const;

    // The screen.
    const engine::Sprite* backgroundSprite() const;
    const engine::Sprite* leftGlow() const;
    const engine::Sprite* rightGlow() const;
    const engine::Sprite* manSprite() const;
    const engine::Sprite* comboPicture() const;
    const engine::Sprite* passedPicture() const;             // null until a level is passed
    const engine::Sprite* healthLight(std::size_t i) const;  // 0 to 2, left to right
    const std::vector<engine::RefPtr<engine::Sprite>>& comboDigits() const;
    const engine::LabelTTF* ruleLabel() const;
    const engine::LabelAtlas* passCardLabel() const;
    const engine::ProgressTimer* progressBar() const;
    const engine::Menu* buttonMenu() const;

  private:
    const GameFighting& round_;
};
