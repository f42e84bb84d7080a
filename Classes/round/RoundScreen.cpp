/*
 * Builds the round's screen piece by piece: each function makes its nodes, places them, adds them
 * to the node it is given and hands back what the round needs to control later. Positions come
 * partly from the visible size and partly from fixed coordinates, so the design resolution must be
 * set before any of this runs. addPictures has to come before addPassCardCount, which hangs its
 * label on the background. What must appear later, such as glows, lights and the combo picture, is
 * added hidden, so that showing it takes only a change of visibility.
 */
#include "round/RoundScreen.h"

#include "display/NumShowFunction.h"
#include "display/TTFshow.h"
#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"

#include "engine/Director.h"

#include <cstdio>
#include <utility>

namespace {

engine::Size visibleSize() {
    return engine::Director::getInstance().getVisibleSize();
}

}  // namespace

// The caller's own reference usually ends soon after this call, so the returned pointer is good
// only while the round keeps the sprite as a child.
engine::Sprite* RoundScreen::place(engine::Node& round,
                                   const engine::RefPtr<engine::Sprite>& sprite,
                                   const engine::Point& at, int z, bool visible) {
    sprite->setPosition(at);
    sprite->setVisible(visible);
    round.addChild(sprite, z);
    return sprite.get();
}

RoundScreen::Pictures RoundScreen::addPictures(engine::Node& round, float labelOutline) {
    const engine::Size visible = visibleSize();
    Pictures pictures;
    // This picture is not handed back, so nothing can change it through Pictures. It is added
    // before the background but stays in front of it, with z 2 against 0.
    place(round, engine::Sprite::create("num_x.png"),
          engine::Point(visible.width * 0.75f, visible.height * 0.02f), 2);
    pictures.background =
        place(round, engine::Sprite::create("fightbg.png"), VisibleRect::center(), 0);
    pictures.leftGlow = place(round, engine::Sprite::createWithSpriteFrameName("screenon_left.png"),
                              engine::Point(187, 318), 2, false);
    pictures.rightGlow =
        place(round, engine::Sprite::createWithSpriteFrameName("screenon_right.png"),
              engine::Point(455, 318), 0, false);
    engine::RefPtr<engine::Sprite> man = engine::Sprite::create("man2.png");
    const float manHeight = man->getContentSize().height;
    // Half the picture's height lifts its centre so that its lower edge stands 35 units above the
    // bottom: a picture 200 high gets its centre at 135.
    pictures.man =
        place(round, man, VisibleRect::bottom() + engine::Point(40, manHeight / 2 + 35), 1);

    engine::RefPtr<engine::LabelTTF> rule = TTFshow::createTTFShow("");
    // Without a label the rest of the screen is still built and pictures.rule stays null, so users
    // of the label must check it.
    if (rule) {
        rule->setOutline(labelOutline);
        rule->setPosition(visible.width / 2, 390);
        round.addChild(rule, 5);
        pictures.rule = rule.get();
    }
    return pictures;
}

RoundScreen::Buttons RoundScreen::addButtons(engine::Node& round, int menuTag,
                                             engine::MenuItem::Callback onPause,
                                             engine::MenuItem::Callback onPassCard) {
    engine::RefPtr<engine::MenuItemSprite> pause =
        ScaledButton::createWithSpriteFrameName("pause.png", std::move(onPause));
    engine::RefPtr<engine::MenuItemSprite> card =
        ScaledButton::createWithSpriteFrameName("passcard.png", std::move(onPassCard));
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    // With the menu at the origin, the corner coordinates given to its items below are also their
    // places on the screen.
    menu->setPosition(0, 0);
    Buttons buttons;
    if (pause) {
        const engine::Size s = pause->getContentSize();
        // The half sizes turn a corner into a centre. The button's right edge ends 4 units beyond
        // the screen's edge and its top 3 units below the top; the card further down keeps 12
        // units from the right and 48 from the bottom.
        pause->setPosition(VisibleRect::rightTop() +
                           engine::Point(-s.width / 2 + 4, -s.height / 2 - 3));
        menu->addItem(pause);
        buttons.pause = pause.get();
    }
    if (card) {
        const engine::Size s = card->getContentSize();
        card->setPosition(VisibleRect::rightBottom() +
                          engine::Point(-s.width / 2 - 12, s.height / 2 + 48));
        menu->addItem(card);
    }
    // The menu is added even when a button could not be made, so buttons.menu can be used without
    // regard to which buttons exist.
    round.addChild(menu, 1, menuTag);
    buttons.menu = menu.get();
    return buttons;
}

// The index runs from left to right, the order RoundQuery::healthLight relies on. kFrames and kX
// need one entry for each place in Lights, because the loop takes its length from the array of
// lights.
RoundScreen::Lights RoundScreen::addHealthLights(engine::Node& round) {
    const float top = visibleSize().height;
    static const char* const kFrames[] = {"warninglight_01.png", "warninglight_02.png",
                                          "warninglight_01.png"};
    static const float kX[] = {217, 323, 435};
    Lights lights;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        engine::RefPtr<engine::Sprite> light =
            engine::Sprite::createWithSpriteFrameName(kFrames[i]);
        const float height = light->getContentSize().height;
        // Subtracting half the height puts the light flush with the top edge: 40 high on a screen
        // of 1136, its centre is at 1116.
        place(round, light, engine::Point(kX[i], top - height / 2), 0, false);
        lights[i] = light;
    }
    return lights;
}

engine::RefPtr<engine::ProgressTimer> RoundScreen::addProgressBar(engine::Node& round) {
    engine::RefPtr<engine::ProgressTimer> bar =
        engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("sliderPro.png"));
    if (bar) {
        bar->setType(engine::ProgressTimerType::Bar);
        // A rate of (1, 1) lets both width and height follow the percentage, and the midpoint
        // below makes the bar grow from the middle of its left edge.
        bar->setBarChangeRate(engine::Point(1, 1));
        bar->setMidpoint(engine::Point(0, 0.5f));
        bar->setPosition(318, 449);
        bar->setPercentage(0);
        round.addChild(bar, 3);
    }
    return bar;
}

engine::Sprite* RoundScreen::addComboPicture(engine::Node& round) {
    const engine::Size visible = visibleSize();
    engine::RefPtr<engine::Sprite> combo = engine::Sprite::createWithSpriteFrameName("combo_0.png");
    combo->setPosition(visible.width / 2 + 100, visible.height / 2 + 200);
    combo->setVisible(false);
    round.addChild(combo, 0);
    return combo.get();
}

// The label is a child of the background, so its place is measured from the background's lower
// left corner and moves along with it.
engine::LabelAtlas* RoundScreen::addPassCardCount(engine::Sprite& background) {
    return AtlasNumShow::LableNumShowFun(
        &background, "num_27.png", 27, 35, '0',
        engine::Point(background.getContentSize().width / 2 + 180, 10), 1);
}

engine::RefPtr<engine::Animation> RoundScreen::newspaperLook() {
    engine::RefPtr<engine::Animation> look = engine::Animation::create();
    // The longest name, "man2.png", takes 9 bytes with its terminator; snprintf would cut a longer
    // one to fit.
    char name[16];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "man%d.png", i);
        look->addSpriteFrameWithFile(name);
    }
    look->setDelayPerUnit(0.35f);
    // Three frames of 0.35 s last 1.05 s, after which the figure goes back to the picture it
    // showed before the animation.
    look->setRestoreOriginalFrame(true);
    return look;
}
