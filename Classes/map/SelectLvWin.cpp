#include "map/SelectLvWin.h"

#include "display/NumShowFunction.h"
#include "helpers/ScaledButton.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "shared/MapFlags.h"
#include "shared/Seasons.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr float kBandLine = 92;  // the band line of "levelsBg.png" above the return button
constexpr engine::Point kFourButtons[] = {{125, 175}, {245, 250}, {395, 250}, {515, 175}};
constexpr engine::Point kSixButtons[] = {{100, 140}, {155, 240}, {255, 295},
                                         {370, 295}, {470, 240}, {525, 140}};

}  // namespace

engine::RefPtr<SelectLvWin> SelectLvWin::create(int group) {
    return engine::makeRef<SelectLvWin>(group);
}

int SelectLvWin::JudgeSmLv(int g) {
    return Seasons::firstLevel(g);
}

bool SelectLvWin::init(int group) {
    if (!engine::Layer::init()) return false;
    setWindow(true);
    setTouchPriority(-3);
    setTouchEnabled(true);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::RefPtr<engine::Sprite> background = engine::Sprite::create("levelsBg.png");
    background->setPosition(win.width / 2, 205);
    addChild(background, 0);

    engine::RefPtr<engine::MenuItemSprite> back =
        ScaledButton::create("biglight_on_01.png", [this](engine::MenuItem*) { ReturnLv(); });
    back->setPosition(win.width / 2 - 2, 50);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create({back});
    menu->setPosition(0, 0);
    addChild(menu, 1, kReturnMenuTag);

    std::fill_n(Lv_SmJudge + Seasons::kLevels, Seasons::kLevels, 0);

    const int* selectedMarks = Lv_BigJudge + Seasons::kGroups;
    const int* selectedEnd = selectedMarks + Seasons::kGroups;
    const int* selected = std::find_if(selectedMarks, selectedEnd, [](int v) { return v > 0; });
    if (selected != selectedEnd) {
        m_group = int(selected - selectedMarks);
    } else {
        m_group = std::clamp(group, 0, Seasons::kGroups - 1);
    }
    const int n = m_group < 4 ? 4 : 6;

    for (int g = 0; g < Seasons::kGroups; ++g) {
        char name[32];
        std::snprintf(name, sizeof name, "rankLv%d.png", g);
        engine::RefPtr<engine::Sprite> title = engine::Sprite::create(name);
        title->setPosition(win.width / 2, 150);
        title->setVisible(g == m_group);
        addChild(title, 0);
    }

    const int first = JudgeSmLv(m_group);
    const engine::Point* places = n == 4 ? kFourButtons : kSixButtons;
    for (int m = 0; m < n; ++m) {
        // A badge that comes down to the window's band line rests in a notch of it,
        // drawn under the button. The badge's bottom is 50 below the button's centre.
        if (places[m].y - 50 < kBandLine) {
            engine::RefPtr<engine::Sprite> seat = engine::Sprite::create("levelSeat.png");
            if (seat) {
                seat->setPosition(places[m].x - 14, kBandLine - 2);
                addChild(seat, 0);
            }
        }
        engine::RefPtr<engine::Sprite> button =
            engine::Sprite::create(Lv_SmJudge[first + m] > 0 ? "button.png" : "button_1.png");
        button->setPosition(places[m]);
        addChild(button, 0);
        engine::LabelAtlas* label = AtlasNumShow::LableNumShowFun(
            button.get(), "num_50.png", 50, 69, '1', engine::Point(35, 33), 1);
        AtlasNumShow::LableNumSetString(label, m + 1);
        m_buttons.push_back(button.get());
        m_labels.push_back(label);
        button->setFocusTarget(true);  // the keyboard presses a level by a tap
    }
    // The keyboard starts on the floor's highest unlocked level: the one to
    // play next, or the last of a floor passed whole.
    for (int m = n - 1; m >= 0; --m) {
        if (Lv_SmJudge[first + m] <= 0) continue;
        m_buttons[std::size_t(m)]->setFocusStart(true);
        break;
    }
    // The next level to play (the highest one open) wears a ring round its badge, so it
    // stands out from the ones already passed. The badge is centred 14 left of and 14.5
    // below the button's centre. A season passed whole has no level left to play, so
    // nothing is ringed there.
    int next = Seasons::kLastLevel;
    while (next > 0 && Lv_SmJudge[next] <= 0) --next;
    const bool left = !smallLevelScene::seasonComplete(smallLevelScene::m_seasonV);
    if (left && next >= first && next < first + n) {
        engine::RefPtr<engine::Sprite> ring = engine::Sprite::create("levelNext.png");
        ring->setPosition(places[next - first].x - 14, places[next - first].y - 14.5f);
        addChild(ring, 0);
        m_nextRing = ring.get();
    }
    return true;
}

void SelectLvWin::onExit() {
    engine::Layer::onExit();
    exitHandling();
}

void SelectLvWin::exitHandling() {
    setVisible(false);
    setTouchEnabled(false);
}

void SelectLvWin::ReturnLv() {
    MapFlags::m_wincontrl = MapFlags::kRemoveSelection;
    exitHandling();
}

bool SelectLvWin::onTouchBegan(engine::Touch&) {
    return true;
}

void SelectLvWin::onTouchEnded(engine::Touch& touch) {
    const engine::Point p = convertTouchToNodeSpace(touch);
    const int first = JudgeSmLv(m_group);
    for (std::size_t m = 0; m < m_buttons.size(); ++m) {
        const int level = first + int(m);
        if (!m_buttons[m]->getBoundingBox().containsPoint(p) || Lv_SmJudge[level] <= 0) continue;
        // The round reads the mark while it is built.
        Lv_SmJudge[Seasons::kLevels + level] = 1;
        engine::RefPtr<engine::Scene> round = GameFighting::scene();
        if (!round) {
            Lv_SmJudge[Seasons::kLevels + level] = 0;
            engine::log("the round of level %d could not be built", level + 1);
            return;
        }
        engine::Director::getInstance().replaceScene(round);
        return;
    }
}
