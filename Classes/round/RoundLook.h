#pragma once
// What the round shows of its play beyond the Parts' pictures, drawn as one
// node at z 3 of the round layer (under the windows, which begin at z 4): the
// keyword fading while a word crosses it, a tick or a cross where a judged word
// lands, a puff where a word reaches the figure, a lamp that blinks as it goes
// on, the pass card flying to the word it sorts, the season and level in the
// top-left corner, and the celebration behind the level-passed picture.
// It only reads the round: nothing it does changes a record, a timing or a
// decision of play. It runs on its own frame schedule, also while the round is
// paused, so what it started finishes.

#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <array>
#include <vector>

class GameFighting;
class QDungDung;
class Celebration;

class RoundLook : public engine::Node {
  public:
    static constexpr int kTag = 303;  // the node's tag in the round layer
    static constexpr int kZ = 3;
    // The keyword's opacity while a word overlaps it.
    static constexpr std::uint8_t kKeywordFaded = 96;
    // A word's tile while it overlaps a picture of the round that is shown
    // (the combo, a side's arrow, a lit lamp): the tile never hides one.
    static constexpr std::uint8_t kTileFaded = 70;

    // The look of `round`, showing season `season` and level `level` (from 0).
    static engine::RefPtr<RoundLook> create(int season, int level);

    // A word's flight has ended and the round has judged it (userInfo.lastJudge:
    // 1 right, 0 wrong, -1 not judged); shows the mark where it landed.
    static void judged(QDungDung* item);
    // The pass card sends `item` to its side.
    static void cardAtWork(QDungDung* item);

    void onEnter() override;
    // Once a frame: the keyword's fade, new hits, lamps going on, the passed picture.
    void step(float dt);

    engine::LabelTTF* seasonLabel = nullptr;
    engine::LabelTTF* levelLabel = nullptr;
    // What has been shown so far, for a look at the round from outside.
    int rightMarks = 0, wrongMarks = 0, puffs = 0, blinks = 0, cardsFlown = 0, comboPops = 0;

    RoundLook() = default;

  private:
    static RoundLook* of(QDungDung* item);
    GameFighting* round() const;
    void showMark(const engine::Point& at, bool right);
    void puff(const engine::Point& at);
    void blink(engine::Sprite& light);
    void springPassed(engine::Sprite& picture);
    void celebratePassed(engine::Sprite& picture);
    void popCombo(GameFighting& round);
    void shadeTiles(GameFighting& round);
    // Runs `steps` on `node` and removes it from this node at the end.
    void playAndRemove(engine::Node& node, std::vector<engine::RefPtr<engine::Action>> steps);

    std::vector<QDungDung*> hits_;  // items whose hit has been shown, while in the round
    std::array<bool, 3> lit_{};
    engine::Sprite* comboDigit_ = nullptr;  // the first digit of the combo last popped
    engine::Sprite* passed_ = nullptr;
    Celebration* celebration_ = nullptr;
};
