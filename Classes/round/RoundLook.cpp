/*
 * Plays the short effects of a round and sets the fade of its keyword and word tiles. Once a
 * frame, step compares the parent GameFighting layer with what this node remembers (hits_, lit_,
 * comboDigit_, passed_) and starts an effect where the two differ. The static calls judged and
 * cardAtWork are made at the event itself and find this node through the item's parent layer.
 * Marks, puffs and flying cards become children of this node and remove themselves when their
 * actions end.
 */
#include "round/RoundLook.h"

#include "display/WordTile.h"
#include "round/GameFighting.h"
#include "round/QDungDung.h"
#include "shared/Seasons.h"
#include "shared/UserInfo.h"
#include "windows/Celebration.h"

#include "engine/Action.h"
#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Marks stay clear of the screen's edges, at their largest too.
constexpr float kMarkMargin = 8.f + 40.f * 1.25f;
// A word's tile and the keyword's text reach this far from their centres.
constexpr float kWordHalfHeight = 30.f, kKeywordHalfHeight = 24.f;
constexpr float kWordHalfWidth = 172.f, kKeywordHalfWidth = 120.f;

// std::clamp needs its low bound not above its high one, so margin may be at most half the visible
// width and height. With margin 58 and width 640, x 10 becomes 58 and x 630 becomes 582.
engine::Point clampToScreen(engine::Point p, float margin) {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    p.x = std::clamp(p.x, margin, visible.width - margin);
    p.y = std::clamp(p.y, margin, visible.height - margin);
    return p;
}

engine::RefPtr<engine::LabelTTF> cornerLabel(const std::string& text, float size) {
    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create(text, "Arial", size, engine::Size(), engine::TextHAlign::Left,
                                 engine::TextVAlign::Top, engine::Color3B{255, 244, 220});
    if (label) label->setOutline(2.f);
    return label;
}

}  // namespace

engine::RefPtr<RoundLook> RoundLook::create(int season, int level) {
    engine::RefPtr<RoundLook> look = engine::makeRef<RoundLook>();
    // Top left, where nothing of the round stands: the lamps' rail starts at x 165,
    // and "Level 40" ends 19 short of the widest word's tile where words appear.
    engine::RefPtr<engine::LabelTTF> seasonText =
        cornerLabel("Season " + std::to_string(season == Seasons::kSeason2 ? Seasons::kSeason2
                                                                           : Seasons::kSeason1),
                    22);
    // level counts from 0, so index 39 reads "Level 40".
    engine::RefPtr<engine::LabelTTF> levelText =
        cornerLabel("Level " + std::to_string(level + 1), 28);
    // Both labels are shown or neither; if one fails, the node is still returned and its two label
    // pointers stay null.
    if (seasonText && levelText) {
        seasonText->setAnchorPoint(engine::Point(0, 0.5f));
        levelText->setAnchorPoint(engine::Point(0, 0.5f));
        seasonText->setPosition(18, 1106);
        levelText->setPosition(18, 1078);
        look->addChild(seasonText, 1);
        look->addChild(levelText, 1);
        // These pointers only borrow the labels, which live on as children of the node once the
        // local references end.
        look->seasonLabel = seasonText.get();
        look->levelLabel = levelText.get();
    }
    return look;
}

void RoundLook::onEnter() {
    engine::Node::onEnter();
    // The lambda captures this without holding a reference, so the schedule must not outlast the
    // node.
    schedule("roundLook", [this](float dt) { step(dt); });
}

GameFighting* RoundLook::round() const {
    // Null when the node has no parent or the parent is another kind of node; step and cardAtWork
    // then do nothing.
    return dynamic_cast<GameFighting*>(getParent());
}

RoundLook* RoundLook::of(QDungDung* item) {
    // An item already taken out of the layer has no parent to search, so its effect is skipped.
    if (item == nullptr || item->getParent() == nullptr) return nullptr;
    return dynamic_cast<RoundLook*>(item->getParent()->getChildByTag(kTag));
}

void RoundLook::judged(QDungDung* item) {
    RoundLook* look = of(item);
    // lastJudge is a global record, so this call belongs right after the item's own judgement,
    // before another word overwrites it.
    if (look == nullptr || userInfo.lastJudge < 0) return;
    look->showMark(item->getPosition(), userInfo.lastJudge == 1);
}

void RoundLook::cardAtWork(QDungDung* item) {
    RoundLook* look = of(item);
    GameFighting* round = look != nullptr ? look->round() : nullptr;
    if (round == nullptr) return;
    engine::RefPtr<engine::Sprite> card = engine::Sprite::create("cardfly.png");
    if (!card) return;
    card->setPosition(576, 100);  // the pass-card button
    look->addChild(card, 2);
    look->cardsFlown += 1;
    // The target is the item's position at this moment; the card does not follow a word that moves
    // during the 0.2 s flight. It then grows and fades, 0.45 s in all.
    look->playAndRemove(*card,
                        {engine::MoveTo::create(0.2f, item->getPosition()),
                         engine::ScaleTo::create(0.1f, 1.4f), engine::FadeOut::create(0.15f)});
}

void RoundLook::playAndRemove(engine::Node& node,
                              std::vector<engine::RefPtr<engine::Action>> steps) {
    // The removal must come last, since it ends the node's place in the tree. Callers add the node
    // to this one before they start the steps.
    steps.push_back(engine::CallFuncN::create([](engine::Node* n) { n->removeFromParent(); }));
    node.runAction(engine::Sequence::create(std::move(steps)));
}

void RoundLook::showMark(const engine::Point& at, bool right) {
    engine::RefPtr<engine::Sprite> mark =
        engine::Sprite::create(right ? "mark_right.png" : "mark_wrong.png");
    if (!mark) return;
    // The margin is 8 plus 50, the mark's reach at its peak scale of 1.25, so its centre stays 58
    // from each edge.
    mark->setPosition(clampToScreen(at, kMarkMargin));
    addChild(mark, 2);
    (right ? rightMarks : wrongMarks) += 1;
    // The tick pops for 0.78 s in all and the cross shakes for 0.75 s. The shake's moves of -10,
    // 20, -20 and 10 add up to 0, so the cross fades where it landed.
    if (right) {
        // A short pop.
        mark->setScale(0.4f);
        playAndRemove(*mark,
                      {engine::ScaleTo::create(0.1f, 1.25f), engine::ScaleTo::create(0.08f, 1.f),
                       engine::DelayTime::create(0.35f), engine::FadeOut::create(0.25f)});
    } else {
        // A shake.
        playAndRemove(*mark, {engine::MoveBy::create(0.04f, engine::Point(-10, 0)),
                              engine::MoveBy::create(0.06f, engine::Point(20, 0)),
                              engine::MoveBy::create(0.06f, engine::Point(-20, 0)),
                              engine::MoveBy::create(0.04f, engine::Point(10, 0)),
                              engine::DelayTime::create(0.3f), engine::FadeOut::create(0.25f)});
    }
}

void RoundLook::puff(const engine::Point& at) {
    engine::RefPtr<engine::Sprite> cloud = engine::Sprite::create("puff.png");
    if (!cloud) return;
    // 70 at the final scale of 1.3 is 91, and 8 more keeps the centre 99 from each edge.
    cloud->setPosition(clampToScreen(at, 8.f + 70.f * 1.3f));
    cloud->setScale(0.5f);
    addChild(cloud, 2);
    puffs += 1;
    playAndRemove(*cloud, {engine::ScaleTo::create(0.18f, 1.3f), engine::FadeOut::create(0.3f)});
}

// step recognises a lit lamp by isVisible, so blinking by hiding it would look like the lamp going
// on again and start another blink.
void RoundLook::blink(engine::Sprite& light) {
    // By opacity: the lamp stays shown throughout.
    light.stopAllActions();
    // A blink cut short may have left the lamp dim, so full opacity is restored first. The new one
    // dips to 60 three times in 0.6 s and ends at 255.
    light.setOpacity(255);
    blinks += 1;
    light.runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.1f, 60), engine::FadeTo::create(0.1f, 255),
         engine::FadeTo::create(0.1f, 60), engine::FadeTo::create(0.1f, 255),
         engine::FadeTo::create(0.1f, 60), engine::FadeTo::create(0.1f, 255)}));
}

void RoundLook::springPassed(engine::Sprite& picture) {
    // Remembering the picture keeps step from springing it again on the next frame.
    passed_ = &picture;
    celebration_ = nullptr;  // its own comes the next frame
    // The picture springs in; its own wait and fade run on as before.
    picture.setScale(0.82f);
    picture.runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.14f, 1.06f), engine::ScaleTo::create(0.1f, 1.f)}));
}

void RoundLook::celebratePassed(engine::Sprite& picture) {
    // The area reaches 330 above and below the picture's centre, but its x range is fixed at 48 to
    // 592. The burst follows the centre in both directions.
    const engine::Point centre = picture.getPosition();
    engine::RefPtr<Celebration> c =
        Celebration::create(engine::Rect(48, centre.y - 330, 544, 660), 30);
    c->addBurst(centre, 1.5f);
    addChild(c, 0);
    celebration_ = c.get();
}

void RoundLook::popCombo(GameFighting& r) {
    // The number springs up each time it is drawn anew, so a run feels won.
    engine::Sprite* first = r.comboDigits.empty() ? nullptr : r.comboDigits.front().get();
    // The first digit's address stands for the whole number: the same sprite means nothing was
    // redrawn. An emptied list stores null, so the next number pops again. The pointer is
    // compared, not read through.
    if (first == comboDigit_) return;
    comboDigit_ = first;
    // The digit is recorded before this test, so a number first seen hidden does not pop if the
    // same sprite is shown later.
    if (first == nullptr || !first->isVisible()) return;
    comboPops += 1;
    for (const engine::RefPtr<engine::Sprite>& digit : r.comboDigits) {
        digit->setScale(1.45f);
        digit->runAction(engine::ScaleTo::create(0.16f, 1.f));
    }
}

void RoundLook::shadeTiles(GameFighting& r) {
    // What the round shows that a tile must not hide.
    std::vector<engine::Rect> shown;
    // The digits count only while the combo picture itself is shown.
    if (r.comboPicture != nullptr && r.comboPicture->isVisible()) {
        shown.push_back(r.comboPicture->getBoundingBox());
        for (const engine::RefPtr<engine::Sprite>& digit : r.comboDigits)
            if (digit->isVisible()) shown.push_back(digit->getBoundingBox());
    }
    // The sides' arrows, not their soft glow.
    if (r.leftGlow != nullptr && r.leftGlow->isVisible())
        shown.emplace_back(r.leftGlow->getPositionX() - 110, r.leftGlow->getPositionY() - 54, 130,
                           108);
    // Mirrors the left side: this box runs from 20 left of the glow's centre to 110 right of it,
    // the left one from 110 left to 20 right.
    if (r.rightGlow != nullptr && r.rightGlow->isVisible())
        shown.emplace_back(r.rightGlow->getPositionX() - 20, r.rightGlow->getPositionY() - 54, 130,
                           108);
    for (const engine::RefPtr<engine::Sprite>& light : r.healthLights)
        if (light && light->isVisible()) shown.push_back(light->getBoundingBox());

    for (const engine::RefPtr<QDungDung>& item : r.fallingItems) {
        if (!item->isVisible()) continue;
        // The tile's bounds are relative to the item's lower left corner; adding this corner
        // brings them into the layer's space, where the shown boxes are.
        const engine::Point corner =
            item->getPosition() -
            engine::Point(item->getContentSize().width / 2, item->getContentSize().height / 2);
        for (const engine::RefPtr<engine::Node>& child : item->getChildren()) {
            auto* label = dynamic_cast<engine::LabelTTF*>(child.get());
            if (label == nullptr) continue;
            engine::Rect tile = WordTile::boundsIn(*label);
            if (tile.size.width <= 0) continue;
            tile.origin = tile.origin + corner;
            const bool covers =
                std::any_of(shown.begin(), shown.end(),
                            [&tile](const engine::Rect& s) { return tile.intersectsRect(s); });
            // Set on every frame for either outcome, so a tile regains full opacity as soon as it
            // overlaps nothing.
            WordTile::setShade(*label, covers ? kTileFaded : 255);
        }
    }
}

void RoundLook::step(float) {
    GameFighting* r = round();
    if (r == nullptr) return;

    // The keyword gives way to a word that crosses it, and comes back after.
    if (engine::LabelTTF* keyword = r->ruleLabel) {
        const engine::Point k = keyword->getPosition();
        bool crossed = false;
        for (const engine::RefPtr<QDungDung>& item : r->fallingItems) {
            if (!item->isVisible()) continue;
            const engine::Point p = item->getPosition();
            // The boxes overlap when the centres are closer than the summed half sizes: under 54
            // vertically and under 292 horizontally. Exactly 54 apart does not count.
            if (std::fabs(p.y - k.y) < kWordHalfHeight + kKeywordHalfHeight &&
                std::fabs(p.x - k.x) < kWordHalfWidth + kKeywordHalfWidth)
                crossed = true;
        }
        const int target = crossed ? kKeywordFaded : 255;
        const int now = keyword->getOpacity();
        const int stepBy = 30;  // about 0.15 s from one end to the other
        // min and max stop the last step at the target: going down from 255 gives 225, 195, 165,
        // 135, 105 and then 96.
        const int next =
            now < target ? std::min(target, now + stepBy) : std::max(target, now - stepBy);
        if (next != now) keyword->setOpacity(static_cast<std::uint8_t>(next));
    }

    // Words that reach the figure go up in a puff.
    hits_.erase(std::remove_if(hits_.begin(), hits_.end(),
                               [r](QDungDung* seen) {
                                   // Forgets items that have left the list. The remembered
                                   // pointers are only compared, since an item that is gone may
                                   // already be freed.
                                   return std::none_of(r->fallingItems.begin(),
                                                       r->fallingItems.end(),
                                                       [seen](const engine::RefPtr<QDungDung>& i) {
                                                           return i.get() == seen;
                                                       });
                               }),
                hits_.end());
    for (const engine::RefPtr<QDungDung>& item : r->fallingItems) {
        // landed stays set while the item waits to be retired, so hits_ is what limits it to one
        // puff.
        if (!item->landed || std::find(hits_.begin(), hits_.end(), item.get()) != hits_.end())
            continue;
        hits_.push_back(item.get());
        puff(item->getPosition());
    }

    // A lamp that goes on blinks.
    for (std::size_t i = 0; i < r->healthLights.size(); ++i) {
        engine::Sprite* light = r->healthLights[i].get();
        if (light == nullptr) continue;
        const bool on = light->isVisible();
        // lit_ starts all false, so a lamp already lit at the first step blinks once. A lamp going
        // off only clears its flag.
        if (on && !lit_[i]) blink(*light);
        lit_[i] = on;
    }

    // The combo comes first, so the tiles are tested against the digits after they have been
    // enlarged.
    popCombo(*r);
    shadeTiles(*r);

    // The level-passed picture springs in at once; its celebration (rays and
    // confetti) starts a frame later, since the frame that passes the level
    // has the most to draw of the round, and fades with the picture.
    if (passed_ != nullptr && celebration_ == nullptr && passed_ == r->passedPicture)
        celebratePassed(*passed_);
    // Keep this below the celebration test: passed_ set here is first seen there on the next step,
    // which gives the one-frame delay.
    if (r->passedPicture != nullptr && passed_ != r->passedPicture) springPassed(*r->passedPicture);
    // Copies the picture's current opacity each frame, so the celebration needs no fade timing of
    // its own.
    if (celebration_ != nullptr && passed_ != nullptr)
        celebration_->setShade(passed_->getOpacity());
}
