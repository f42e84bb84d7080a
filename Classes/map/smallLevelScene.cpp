/*
 * Runs the level map: a tower of floors, one per group, lit as far as the player has come in the
 * shown season. JudgeLV turns the stored progress into the Lv_ tables, and PicShow turns those
 * tables into visible pictures, so a change of season runs them in that order. A tap on a lit
 * floor marks its group and opens the selection window over the map. Windows ask to be removed
 * through m_wincontrl, which WinShow polls; while one is open the map's own menus are disabled.
 */
#include "map/smallLevelScene.h"

#include "helpers/ScaledButton.h"
#include "map/SelectLvWin.h"
#include "shared/SettingsKeys.h"
#include "shell/FirstInerface.h"
#include "shell/shitKeypadDelegate.h"
#include "windows/FinalWin.h"
#include "windows/PauseInterface.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Heights of the tower, per group: the figure, the big light (the group's tap
// target) and the small light's offset from the big light.
constexpr float kFigureY[smallLevelScene::kGroups] = {283, 423, 553, 658, 748, 818, 876, 934};
constexpr float kBigLightY[smallLevelScene::kGroups] = {52, 192, 343, 470, 577, 668, 750, 814};
constexpr float kSmallLightDx[smallLevelScene::kGroups] = {0, -3, 0, 0, 0, 0, 0, -2};
// Added to the big light's place: group 1's small light stands at y 192 + 4 = 196 and 3 left of
// the middle.
constexpr float kSmallLightDy[smallLevelScene::kGroups] = {-6, 4, -2, 3, 3, 3, -4, 40};

// `pattern` must hold exactly one int conversion. snprintf cuts a name longer than 63 characters
// instead of writing past the buffer.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

engine::Sprite* addPicture(engine::Node* parent, const std::string& file, const engine::Point& p,
                           int z) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
    sprite->setPosition(p);
    parent->addChild(sprite, z);
    return sprite.get();
}

}  // namespace

engine::RefPtr<smallLevelScene> smallLevelScene::create() {
    return engine::makeRef<smallLevelScene>();
}

engine::RefPtr<engine::Scene> smallLevelScene::scene() {
    return engine::Scene::createWith(create());
}

// The clamp makes a season passed whole look the same as one that has only reached its last level;
// seasonComplete reads the raw value to tell them apart.
int smallLevelScene::readReachedLevel(const char* key) {
    const int stored = engine::UserDefault::getInstance().getIntegerForKey(key, 0);
    return std::clamp(stored, 0, Seasons::kLastLevel);
}

bool smallLevelScene::seasonComplete(int season) {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const int second = settings.getIntegerForKey(SettingsKeys::kReachedSeason2, 0);
    if (season == Seasons::kSeason2) return second >= Seasons::kComplete;
    const int first = settings.getIntegerForKey(SettingsKeys::kReachedSeason1, 0);
    // Season one also counts as passed when it stands at its last level but season two already has
    // progress. Any `season` other than kSeason2 is answered as season one.
    return first >= Seasons::kComplete || (first == Seasons::kLastLevel && second > 0);
}

bool smallLevelScene::init() {
    if (!engine::Layer::init()) return false;
    // The request flag is shared with the selection window, so a request left over from an earlier
    // map is dropped before WinShow can act on it.
    m_wincontrl = kNoRequest;
    showExit = false;

    setTouchPriority(-2);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    buildScreen();

    // The upper half marks the selected group. SelectLvWin prefers a mark found there to its own
    // argument, so old marks must go.
    std::fill_n(Lv_BigJudge + kGroups, kGroups, 0);
    m_seasonV =
        PauseInterface::m_smallcontrl == Seasons::kSeason2 ? Seasons::kSeason2 : Seasons::kSeason1;

    // These need m_seasonV and the pictures from buildScreen. JudgeLV has to come before PicShow,
    // which reads the table it fills.
    SeasonSpriteInit();
    JudgeLV();
    PicShow();
    return true;
}

// Creates the pictures of all groups and both season titles once. Which of them show is left to
// PicShow, so changing the season needs no new pictures here.
void smallLevelScene::buildScreen() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float W = win.width;
    const float H = win.height;

    addPicture(this, "upgradebg.png", engine::Point(W / 2, H / 2), 0);

    engine::RefPtr<engine::MenuItemSprite> close =
        ScaledButton::create("close.png", [this](engine::MenuItem*) { RestartBegin(); });
    close->setPosition(W - 50, H - 50);
    engine::RefPtr<engine::Menu> closeMenu = engine::Menu::create({close});
    closeMenu->setPosition(0, 0);
    addChild(closeMenu, 1, kCloseMenuTag);

    for (int g = 0; g < kGroups; ++g)
        m_trophies[g] =
            addPicture(this, numbered("cup_0%d.png", g + 1), engine::Point(W / 2, H / 2 + 450), 0);
    for (int g = 0; g < kGroups; ++g)
        m_figures[g] = addPicture(this, numbered("man_0%d.png", g + 1),
                                  engine::Point(W / 2, kFigureY[g]), 100);
    for (int g = 0; g < kGroups; ++g) {
        m_bigLights[g] = addPicture(this, numbered("biglight_on_0%d.png", g + 1),
                                    engine::Point(W / 2 - 2, kBigLightY[g]), 0);
        m_bigLights[g]->setFocusTarget(true);  // the keyboard presses a lit floor by a tap
    }
    // The trophies share one box; the first is shown whenever any is.
    m_trophies[0]->setFocusTarget(true);
    for (int g = 0; g < kGroups; ++g)
        m_smallLights[g] = addPicture(
            this, numbered("light_on_0%d.png", g + 1),
            engine::Point(W / 2 + kSmallLightDx[g], kBigLightY[g] + kSmallLightDy[g]), 0);
    // The season shown, named at the top left, 24 clear of the edges.
    for (int n = 0; n < 2; ++n)
        m_seasonTitles[n] =
            addPicture(this, numbered("seasonTitle%d.png", n + 1), engine::Point(112, H - 50), 0);
}

void smallLevelScene::onEnter() {
    engine::Layer::onEnter();
    schedule("WinShow", [this](float dt) { WinShow(dt); });
}

void smallLevelScene::onExit() {
    unschedule("WinShow");
    engine::Layer::onExit();
}

// Fills both tables from the stored progress of the season in m_seasonV and answers the highest
// open level, counted from 0.
int smallLevelScene::JudgeLV() {
    const char* key = SettingsKeys::reachedLevel(m_seasonV);
    const int stored = engine::UserDefault::getInstance().getIntegerForKey(key, 0);
    const int a = readReachedLevel(key);
    // 40 is what passing the last level stores; only other values are damage.
    if (stored < 0 || stored > Seasons::kComplete)
        engine::log("%s holds %d, read as %d", key, stored, a);

    for (int i = 0; i < kLevels; ++i) {
        // A stored 5 opens levels 0 to 5, six in all.
        Lv_SmJudge[i] = i <= a ? 1 : 0;
        // The upper half marks the level chosen for a round; SelectLvWin sets one entry there when
        // a level is tapped.
        Lv_SmJudge[kLevels + i] = 0;
    }
    // A group is open once its first level is reached.
    for (int g = 0; g < kGroups; ++g) Lv_BigJudge[g] = Seasons::firstLevel(g) <= a ? 1 : 0;
    return a;
}

// Shows the trophy and lights of each open group, and the figure only on the highest open one.
// With groups 0 to 2 open, three floors are lit and the figure stands on group 2.
void smallLevelScene::PicShow() {
    int highest = -1;
    for (int g = 0; g < kGroups; ++g) {
        const bool lit = Lv_BigJudge[g] != 0;
        m_trophies[g]->setVisible(lit);
        m_smallLights[g]->setVisible(lit);
        m_bigLights[g]->setVisible(lit);
        m_figures[g]->setVisible(false);
        // Cleared on each floor first, so that after a change of season only the highest lit floor
        // is the keyboard's start.
        m_bigLights[g]->setFocusStart(false);
        if (lit) highest = g;
    }
    if (highest >= 0) m_bigLights[highest]->setFocusStart(true);
    if (highest >= 0) m_figures[highest]->setVisible(true);
    m_seasonTitles[0]->setVisible(m_seasonV != Seasons::kSeason2);
    m_seasonTitles[1]->setVisible(m_seasonV == Seasons::kSeason2);
}

void smallLevelScene::SeasonSpriteInit() {
    // The method runs again on a change to season one; without this a second menu would be added
    // under the same tag.
    removeChildByTag(kSeasonMenuTag);
    const bool seasonOneDone = seasonComplete(Seasons::kSeason1);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::RefPtr<engine::MenuItemSprite> second =
        ScaledButton::create(seasonOneDone ? "second.png" : "second2.png",
                             [this](engine::MenuItem*) { SecondSeason(); });
    second->setPosition(0.92f * win.width, 0.7f * win.height);
    engine::RefPtr<engine::MenuItemSprite> first =
        ScaledButton::create("first.png", [this](engine::MenuItem*) { FirstSeason(); });
    first->setPosition(0.08f * win.width, 0.7f * win.height);

    engine::RefPtr<engine::Menu> menu = engine::Menu::create({second, first});
    menu->setPosition(0, 0);
    addChild(menu, 1, kSeasonMenuTag);
    // Both pointers must be renewed with the menu, since the old ones belong to the buttons just
    // removed.
    m_secondBtn = second.get();
    m_firstBtn = first.get();

    // Only the button leading to the other season is shown.
    m_secondBtn->setVisible(m_seasonV != Seasons::kSeason2);
    m_firstBtn->setVisible(m_seasonV == Seasons::kSeason2);
}

void smallLevelScene::FirstSeason() {
    // init reads this value to choose the season of a newly built map.
    PauseInterface::m_smallcontrl = Seasons::kSeason1;
    m_seasonV = Seasons::kSeason1;
    // m_seasonV must be set by now: all three calls read it.
    SeasonSpriteInit();
    JudgeLV();
    PicShow();
    m_firstBtn->setVisible(false);
    m_secondBtn->setVisible(true);
}

// Switches to season two once season one is passed; otherwise the season stays and a notice is put
// over the map.
void smallLevelScene::SecondSeason() {
    if (seasonComplete(Seasons::kSeason1)) {
        m_firstBtn->setVisible(true);
        m_secondBtn->setVisible(false);
        m_seasonV = Seasons::kSeason2;
        JudgeLV();
        PicShow();
        return;
    }
    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Sprite* notice =
        addPicture(this, "second_no.png", engine::Point(win.width / 2, win.height / 2), 100000);
    // PromptClose finds the notice by this tag.
    notice->setTag(kNoticeTag);
    notice->setWindow(true);  // over the map, only its close answers
    const engine::Size size = notice->getContentSize();
    engine::RefPtr<engine::MenuItemSprite> close = engine::MenuItemSprite::create(
        engine::Sprite::create("close.png"), engine::Sprite::create("close.png"),
        [this](engine::MenuItem*) { PromptClose(); });
    close->setPosition(0.87f * size.width, 0.84f * size.height);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create({close});
    menu->setPosition(0, 0);
    notice->addChild(menu, 1, kNoticeMenuTag);

    // This reaches only the map's own two menus. The close button's menu is a child of the notice,
    // so it keeps working.
    setMenusEnabled(false);
    // While this value stands, floor taps and the back key are ignored.
    m_wincontrl = kNoticeOpen;
}

void smallLevelScene::PromptClose() {
    removeChildByTag(kNoticeTag);
    setMenusEnabled(true);
    m_wincontrl = kNoRequest;
}

void smallLevelScene::RestartBegin() {
    if (showExit) return;
    setMenusEnabled(false);
    engine::RefPtr<engine::Scene> menu = FirstInerface::scene();
    if (!menu) {
        engine::log("the main menu could not be built");
        return;
    }
    engine::Director::getInstance().replaceScene(menu);
}

// Carries out a window's request to be removed. SelectLvWin::ReturnLv only sets the flag, so the
// window is not taken away while its own method is still running.
void smallLevelScene::WinShow(float) {
    if (m_wincontrl == kRemoveSelection) {
        removeChildByTag(kSelectWinTag);
        PicShow();  // the group tap hid the figure; it stands on its floor again
    } else if (m_wincontrl == kRemoveFinal) {
        removeChildByTag(kFinalWinTag);
    } else {
        // kNoticeOpen also ends here, so the notice stays until PromptClose resets the flag.
        return;
    }
    setMenusEnabled(true);
    setTouchEnabled(true);
    m_wincontrl = kNoRequest;
}

bool smallLevelScene::onTouchBegan(engine::Touch&) {
    return true;
}

// Tries the trophies first, then the floors. A tap that opens the final window sets m_con, which
// keeps the same tap from opening a floor as well.
void smallLevelScene::onTouchEnded(engine::Touch& touch) {
    if (showExit) return;
    const engine::Point p = convertTouchToNodeSpace(touch);

    // All trophies share one box, so a hidden one answers too.
    for (int g = 0; g < kGroups; ++g) {
        // The tag test is repeated for each trophy because their boxes coincide: once the first
        // has added the final window, the others are passed over.
        if (!m_trophies[g]->getBoundingBox().containsPoint(p) || getChildByTag(kFinalWinTag))
            continue;
        // Season one's success opens the final window only while season one is shown; season two's
        // opens it from either season.
        if ((seasonComplete(Seasons::kSeason1) && m_seasonV != Seasons::kSeason2) ||
            seasonComplete(Seasons::kSeason2)) {
            engine::RefPtr<FinalWin> win = FinalWin::create();
            if (!win) continue;
            setMenusEnabled(false);
            addChild(win, 100000, kFinalWinTag);
            m_con = kFinalOpen;
        }
    }

    int group = -1;
    for (int g = 0; g < kGroups && group < 0; ++g) {
        // Floors are tried from the lowest up. Where boxes overlap the lowest open group wins, and
        // a closed group does not block the one above it.
        if (m_bigLights[g]->getBoundingBox().containsPoint(p) && Lv_BigJudge[g] > 0 &&
            m_wincontrl != kNoticeOpen && m_con != kFinalOpen)
            group = g;
    }
    if (group < 0) return;
    // The window reads the selected group from the table.
    for (int k = 0; k < kGroups; ++k) Lv_BigJudge[kGroups + k] = k == group ? 1 : 0;
    engine::RefPtr<SelectLvWin> win = SelectLvWin::create(group);
    if (!win) return;
    for (engine::Sprite* figure : m_figures) figure->setVisible(false);
    // The menus stay off until WinShow handles the window's request.
    setMenusEnabled(false);
    addChild(win, 1000, kSelectWinTag);
}

void smallLevelScene::onBackKey() {
    // Under the notice or the final window the dialog would sit below them,
    // its buttons covered while it takes every touch.
    if (showExit || m_wincontrl == kNoticeOpen || m_con == kFinalOpen) return;
    engine::RefPtr<shitKeypadDelegate> dialog = shitKeypadDelegate::create();
    if (!dialog) return;
    addChild(dialog, 1000);
    // Set only once the dialog exists; from here taps, the close button and another back key are
    // ignored.
    showExit = true;
}

void smallLevelScene::setMenusEnabled(bool on) {
    // The menus are looked up by tag on each call because SeasonSpriteInit replaces the season
    // menu. A tag without a child gives a null cast and is skipped.
    for (int tag : {kCloseMenuTag, kSeasonMenuTag})
        if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(tag))) menu->setEnabled(on);
}
