// Windows laid over windows, through the real game: every stack a player can
// reach over the round, the main menu and the level map. Only the topmost
// window answers: a tap on any button of a window beneath it (or of the
// screen) changes nothing, and when the top window closes through its own
// button, the window beneath works again.

#include "map/SelectLvWin.h"
#include "round/RoundDriver.h"
#include "shell/FirstInerface.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/MallScene.h"
#include "tables/PropsInfo.h"
#include "windows/FinalWin.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using engine::Node;
using engine::Point;

// What a tap could change, read from the game's records and the scene.
struct Snapshot {
    // Compared by address, so replacing the scene counts as a change even when the new one is of
    // the same class and shows the same windows.
    const engine::Scene* scene = nullptr;
    bool fading = false;
    unsigned cards = 0;
    bool voice = false;
    std::vector<int> judge;
    // The -1 in gameState stays when the current screen is not a round, so snapshots over the main
    // menu and the map agree on that field.
    int startKind = 0, screenState = 0, winPshow = 0, guideline = 0, winShowID = 0, wincontrl = 0,
        con = 0, gameState = -1;
    bool controlBack = false, exitMenu = false, exitMap = false;
    // Each entry is the window's type name followed by "+ " when shown or "- " when hidden, so a
    // window that opens, hides or leaves the tree alters the text.
    std::string windows;  // every window of the scene, shown or not, in tree order

    // A field added to the struct must also be filled in now() and compared here, or a tap that
    // changes it passes unnoticed.
    bool operator==(const Snapshot& o) const {
        return scene == o.scene && fading == o.fading && cards == o.cards && voice == o.voice &&
               judge == o.judge && startKind == o.startKind && screenState == o.screenState &&
               winPshow == o.winPshow && guideline == o.guideline && winShowID == o.winShowID &&
               wincontrl == o.wincontrl && con == o.con && gameState == o.gameState &&
               controlBack == o.controlBack && exitMenu == o.exitMenu && exitMap == o.exitMap &&
               windows == o.windows;
    }
    // GoogleTest uses this to print both sides when ASSERT_EQ on two snapshots fails. It prints a
    // selection: judge, guideline, winShowID, wincontrl, con, the exit flags and the scene are
    // compared but not part of the text.
    friend std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
        return out << "{fading " << s.fading << ", cards " << s.cards << ", voice " << s.voice
                   << ", startKind " << s.startKind << ", screen " << s.screenState << ", winPshow "
                   << s.winPshow << ", controlBack " << s.controlBack << ", gameState "
                   << s.gameState << ", windows " << s.windows << "}";
    }
};

// Walks up to the root, because a node whose own flag says visible is still unseen under a hidden
// parent. A null node gives true, since the loop then has nothing to refute.
bool shows(const Node* node) {
    for (; node != nullptr; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Visits a parent before its children, so the order of the names follows the tree and two
// snapshots of an untouched scene give equal strings.
void listWindows(const Node* node, std::string& out) {
    if (node->isWindow()) out += std::string(typeid(*node).name()) + (shows(node) ? "+ " : "- ");
    for (const auto& child : node->getChildren()) listWindows(child.get(), out);
}

// Collects hidden items too; callers filter with shows(). The walk goes on below an item, so items
// nested in other items are listed as well.
void listItems(Node* node, std::vector<engine::MenuItem*>& out) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) out.push_back(item);
    for (const auto& child : node->getChildren()) listItems(child.get(), out);
}

// Half the content size is the middle in the node's own space, and the conversion then applies the
// transforms of its parents. An 80 x 40 node gives the local point (40, 20) before conversion.
Point centreOf(const Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(Point(s.width / 2, s.height / 2));
}

// run() takes a vector of cases by reference, which an incomplete type allows in a declaration.
// The full struct follows the class.
struct Case;

// Drives the real game through tables of cases. For each row, run() calls the closure that builds
// a stack, taps everything beneath the top window, then calls the closure that closes it. The
// helpers below are the steps those closures are made of; caseParts_ lets them tell whether an
// earlier step of the same case has failed.
class WindowStack : public flow::RoundTest {
  protected:
    void SetUp() override {
        RoundTest::SetUp();
        resetFlags();
    }
    void TearDown() override {
        RoundTest::TearDown();
        resetFlags();
    }
    // These are static members, so they outlive the game and its scenes. Without the reset, a flag
    // left by one case would leak into the next one, and into later tests of the same process.
    static void resetFlags() {
        FirstInerface::m_winShowID = 0;
        FirstInerface::showExit = false;
        smallLevelScene::m_wincontrl = 0;
        smallLevelScene::m_con = 0;
        smallLevelScene::showExit = false;
    }

    // A fresh process and profile for the next case of a table.
    void freshGame(int season1 = 0, int season2 = 0) {
        // The order matters: the game stops before its save directory is removed, so nothing
        // running still uses it, and the settings are written after the reset and before launch(),
        // so that the new game starts with them.
        stop();
        std::filesystem::remove_all(saveDir());
        std::filesystem::create_directories(saveDir());
        engine::UserDefault::getInstance().reset();
        ProcessRecords::reset();
        resetFlags();
        setSetting("WordModleMaxLv", season1);
        setSetting("WordModleMaxLv1", season2);
        launch();
        settle();
    }
    void show(engine::RefPtr<engine::Scene> next) {
        // A fatal assertion returns only from the function it stands in. Callers that need the new
        // screen therefore check for it again, as mainMenu() and openMap() do.
        ASSERT_NE(next, nullptr);
        engine::Director::getInstance().replaceScene(next);
        settle();
    }
    // A round of level index `level` of season 1, started as the map starts it.
    void roundOf(int level, bool guide = false) {
        chooseLevel(level, 1, guide);
        newRound();
    }

    static bool hasHandler(const engine::Layer* layer) {
        return engine::Director::getInstance().getTouchDispatcher().hasHandler(layer);
    }
    // Null when no window is open; expectMenuAnswers(), expectMapAnswers() and expectRoundRuns()
    // use that to prove the stack is empty.
    static Node* topmost() { return engine::Director::getInstance().getTopmostWindow(); }

    Snapshot now() const {
        Snapshot s;
        s.scene = scene();
        s.fading = engine::Director::getInstance().isInSceneFade();
        // Without a player the defaults stay, 0 cards and voice off, so a snapshot can be taken at
        // such a moment too.
        if (Player* p = Player::getSingletonPtr()) {
            s.cards = p->getPropsNum(kPassCardId);
            s.voice = p->getVoiceStat();
        }
        // Copies the whole table, both the unlocked half and the played half, so a mark moved by a
        // stray tap shows up as a difference.
        s.judge.assign(std::begin(Lv_SmJudge), std::end(Lv_SmJudge));
        s.startKind = shitVector.startKind;
        s.screenState = userInfo.screenState;
        s.winPshow = GameFighting::m_winPshow;
        s.guideline = GameFighting::m_guideline;
        s.controlBack = GameFighting::m_controlBack;
        s.winShowID = FirstInerface::m_winShowID;
        s.exitMenu = FirstInerface::showExit;
        s.exitMap = smallLevelScene::showExit;
        s.wincontrl = smallLevelScene::m_wincontrl;
        s.con = smallLevelScene::m_con;
        if (GameFighting* r = screen<GameFighting>()) s.gameState = r->isGameState();
        if (scene() != nullptr) listWindows(scene(), s.windows);
        return s;
    }

    // Whether a tap at `p` lands on a shown button of the topmost window.
    static bool onTopButton(const Point& p) {
        // With no window open there is no top button to hit, so the answer is false and not a
        // failure.
        Node* top = topmost();
        if (top == nullptr) return false;
        std::vector<engine::MenuItem*> items;
        listItems(top, items);
        for (engine::MenuItem* item : items)
            if (shows(item) && item->hitTest(p)) return true;
        // The level selection's level buttons are pictures it hit-tests itself.
        if (auto* select = dynamic_cast<SelectLvWin*>(top))
            for (const engine::Sprite* button : select->buttons())
                if (button->hitTest(p)) return true;
        return false;
    }

    // Taps every shown button beneath the topmost window, and the extra
    // spots, except where a button of the top window lies: nothing changes.
    void expectNothingBeneathAnswers(const std::vector<Point>& extra) {
        // The list of spots is built once, before the first tap. That holds because the function
        // returns at the first change, so the buttons stay where they were measured for as long as
        // the loop runs.
        Node* top = topmost();
        ASSERT_NE(top, nullptr);
        std::vector<Point> spots = extra;
        std::vector<engine::MenuItem*> items;
        listItems(scene(), items);
        for (engine::MenuItem* item : items)
            if (shows(item) && !item->isInside(top)) spots.push_back(centreOf(item));
        const std::string topName = typeid(*top).name();
        for (const Point& p : spots) {
            // The top window may rightly answer here, even by closing itself, and that would say
            // nothing about the windows beneath. Such spots are left out.
            if (onTopButton(p)) continue;
            // Taken anew before each tap, so a difference is pinned on the one spot named in the
            // message.
            const Snapshot before = now();
            tap(p.x, p.y);
            // Some reactions come a frame after the touch, as when the pause window reads its flag
            // on its next frame. Comparing right after the tap could miss them.
            frames(2);
            // Once something changed, the rest of the stack may be gone.
            ASSERT_EQ(now(), before)
                << "a tap at (" << p.x << ", " << p.y << ") got beneath a " << topName;
            // The snapshot knows windows by type name alone. Comparing the pointer also catches a
            // top window replaced by another of the same class.
            ASSERT_EQ(topmost(), top);
        }
    }

    // Taps an item of a menu at a fraction of its size from its lower-left corner.
    void tapItem(const Node* menu, std::size_t index, float fx = 0.5f, float fy = 0.5f) {
        // The index counts the menu's children in their stored order. The fractions choose the
        // point within the item: with a height of 100, fy 0.85 taps 85 above its lower edge, which
        // lets a case aim at the part that overlaps a button beneath.
        ASSERT_NE(menu, nullptr);
        ASSERT_LT(index, menu->getChildren().size());
        const Node* item = menu->getChildren()[index].get();
        const engine::Size s = item->getContentSize();
        const Point p = item->convertToWorldSpace(Point(s.width * fx, s.height * fy));
        tap(p.x, p.y);
    }
    // Looks at direct children only and returns the first menu. A null window is recorded as a
    // non-fatal failure, since ASSERT cannot be used in a function that returns a value; the null
    // result then fails fatally in tapItem().
    template <typename T>
    static engine::Menu* menuIn(T* window) {
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return nullptr;
        for (const auto& child : window->getChildren())
            if (auto* m = dynamic_cast<engine::Menu*>(child.get())) return m;
        return nullptr;
    }
    // Later matches overwrite earlier ones, so with two visible windows of type T the last in tree
    // order is returned. Hidden windows do not count: a pause window that was played on stays a
    // child of the round, yet this returns null for it.
    template <typename T>
    T* shown() const {
        T* found = nullptr;
        forEach(scene(), [&](Node* n) {
            if (auto* t = dynamic_cast<T*>(n); t != nullptr && shows(n)) found = t;
        });
        return found;
    }
    // Calls f on a parent before its children, the order shown() relies on. A null node is
    // accepted, so it can be given scene() when there is none.
    static void forEach(Node* node, const std::function<void(Node*)>& f) {
        if (node == nullptr) return;
        f(node);
        for (const auto& child : node->getChildren()) forEach(child.get(), f);
    }

    void run(const std::vector<Case>& cases);
    // A fatal failure in the case that runs: its later steps are skipped.
    bool caseFailed() const;
    // How many results the test had when the running case began. run() sets it and caseFailed()
    // looks only at results from there on.
    int caseParts_ = 0;

    PauseInterface* pauseWindow() const { return shown<PauseInterface>(); }
    // The pause window's items: back (restart), sound, door, play on, help.
    void playOn(float fy = 0.5f) { tapItem(menuIn(pauseWindow()), 3, 0.5f, fy); }
    void closeHelp() { tapItem(menuIn(shown<HelpWin>()), 0); }
    void closeShop() { tapItem(menuIn(shown<MallScene>()), 0); }
    // The exit dialog's no: the second of its two one-button menus.
    void exitNo() {
        auto* dialog = shown<shitKeypadDelegate>();
        ASSERT_NE(dialog, nullptr);
        std::vector<Node*> menus;
        for (const auto& child : dialog->getChildren())
            if (dynamic_cast<engine::Menu*>(child.get()) != nullptr) menus.push_back(child.get());
        // Guards the index below: if the dialog's menus change in number, the second one may no
        // longer be its no.
        ASSERT_EQ(menus.size(), 2u);
        tapItem(menus[1], 0);
        frames(1);
    }
    void mainMenu() {
        show(FirstInerface::scene());
        ASSERT_NE(screen<FirstInerface>(), nullptr);
    }
    // The main menu's items: star, shop, sound, help.
    void menuItem(std::size_t index) {
        tapItem(byTag(FirstInerface::kMenuTag), index);
        frames(1);
    }
    void expectMenuAnswers() {
        // The frames give a closed window time to hand the touches back, which may happen on the
        // next frame and not in the close itself.
        frames(2);
        EXPECT_EQ(topmost(), nullptr);
        auto* menu = dynamic_cast<engine::Menu*>(byTag(FirstInerface::kMenuTag));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isEnabled());
        EXPECT_TRUE(screen<FirstInerface>()->isTouchEnabled());
    }
    smallLevelScene* map() const { return screen<smallLevelScene>(); }
    void openMap() {
        show(smallLevelScene::scene());
        ASSERT_NE(map(), nullptr);
    }
    // The map's trophies and group lights: what its own handler answers.
    std::vector<Point> mapSpots() const {
        // Needs the map as the current screen, because map() is null elsewhere and is used here
        // unchecked. Adds two points for every group, its trophy and its light.
        std::vector<Point> spots;
        for (int g = 0; g < smallLevelScene::kGroups; ++g) {
            spots.push_back(centreOf(map()->trophy(g)));
            spots.push_back(centreOf(map()->bigLight(g)));
        }
        return spots;
    }
    void expectMapAnswers() {
        frames(2);
        EXPECT_EQ(topmost(), nullptr);
        ASSERT_NE(map(), nullptr);
        EXPECT_TRUE(map()->isTouchEnabled());
        auto* close = dynamic_cast<engine::Menu*>(byTag(smallLevelScene::kCloseMenuTag));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isEnabled());
    }

    // The round, past its greeting, with a word on the way.
    void roundWithWord(int level) {
        roundOf(level);
        waitForGreeting();
        ASSERT_NE(waitForWord(), nullptr);
    }
    void openShopFromRound() {
        pressPassCardWithoutCards();
        frames(1);
    }
    void loseByHealth() {
        // With one health left, a single wrong sort is enough to lose, so the case need not play
        // the round down from its full health.
        userInfo.health = 1;
        sortLowest(false);
    }
    // Passes the level being played with one more correct sort.
    void passLevel() {
        nineteenSorted();
        sortLowest(true);
        ASSERT_TRUE(query().levelPassed());
    }
    void waitForSuccess() {
        // Polls frame by frame, at most 300 times, so a window that does not come fails the
        // assertion below instead of hanging the test. It also finds the window while a pause
        // window lies over it, since being covered does not make it invisible.
        for (int i = 0; i < 300 && shown<SucessWin>() == nullptr; ++i) frames(1);
        ASSERT_NE(shown<SucessWin>(), nullptr);
    }

    // The round resumed: running, its touch and buttons back.
    void expectRoundRuns() {
        frames(2);
        ASSERT_NE(round(), nullptr);
        EXPECT_EQ(round()->isGameState(), GAME_RUN);
        EXPECT_TRUE(round()->isTouchEnabled());
        EXPECT_EQ(topmost(), nullptr);
    }
    // Compares the exact dynamic type: a class derived from the expected one does not match. For
    // the cases whose top is a plain engine::Sprite this keeps any sprite subclass from passing.
    static void expectTop(const std::type_info& window) {
        ASSERT_NE(topmost(), nullptr);
        EXPECT_EQ(typeid(*topmost()), window) << typeid(*topmost()).name();
    }
    // Closing an upper window must not resume the round while another one is still open, so the
    // state is checked together with the window now on top.
    void expectRoundPausedUnder(const std::type_info& window) {
        frames(2);
        ASSERT_NE(round(), nullptr);
        EXPECT_EQ(round()->isGameState(), GAME_PAUSE);
        expectTop(window);
    }
    // A fade to a new scene of class T began and ended.
    template <typename T>
    void expectLeadsTo() {
        // Noted before settle() lets the fade finish. Call this right after the tap: once the new
        // scene is in place, both sides would be the same scene and the check would fail.
        const engine::Scene* before = scene();
        settle();
        EXPECT_NE(scene(), before);
        EXPECT_NE(screen<T>(), nullptr);
    }
};

// One row of a table. reach must start from a fresh game, so that a row does not depend on the
// ones before it, and must leave a window of type top uppermost. closeTop runs after the taps and
// makes its own assertions about what works again.
struct Case {
    const char* name;
    std::function<void()> reach;
    // A reference is enough, because the object typeid yields lives until the program ends.
    const std::type_info& top;
    std::vector<Point> beneath;  // spots players named, besides every button
    std::function<void()> closeTop;
    bool mapBeneath = false;  // the map's trophies and group lights as well
};

}  // namespace

namespace {
// Whether an assertion failed fatally since the test had `parts` results:
// a case stops there, and the next one starts from a fresh game.
bool fatalSince(int parts) {
    // Looks only at the results added since: with parts 3 and 5 results now, it checks numbers 3
    // and 4. GoogleTest's own HasFatalFailure() covers the whole test, so one failed case would
    // make every later one look failed. Failures from EXPECT do not count here.
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = parts; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).fatally_failed()) return true;
    return false;
}
int partsSoFar() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}
}  // namespace

bool WindowStack::caseFailed() const {
    return fatalSince(caseParts_);
}

void WindowStack::run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same count goes to the local, for the checks in this loop, and to the member, for
        // closures that call caseFailed() between their steps.
        const int parts = caseParts_ = partsSoFar();
        c.reach();
        // Goes on to the next row instead of ending the test, so one broken stack does not hide
        // the results of the others.
        if (fatalSince(parts)) continue;
        // The assertions return from this lambda only. Placed directly in the loop they would
        // leave run() and skip the remaining cases.
        [&] {
            Node* top = topmost();
            ASSERT_NE(top, nullptr);
            ASSERT_EQ(typeid(*top), c.top) << typeid(*top).name();
            std::vector<Point> spots = c.beneath;
            // The map's spots are measured here, after reach, because there is no map to ask while
            // the table is being built.
            if (c.mapBeneath)
                for (const Point& p : mapSpots()) spots.push_back(p);
            expectNothingBeneathAnswers(spots);
        }();
        if (fatalSince(parts)) continue;
        c.closeTop();
    }
}

TEST_F(WindowStack, OverTheRoundOnlyTheTopmostWindowAnswers) {
    auto guide = [this] {
        freshGame();
        roundOf(0, /*guide=*/true);
        frames(1);
        ASSERT_NE(shown<HelpWin>(), nullptr);
    };
    // Turns the steps that build a stack into steps that build it with a pause window on top. The
    // closure holds beneath by value, since the parameter is gone by the time run() calls it.
    auto pauseOver = [this](const std::function<void()>& beneath) {
        return [this, beneath] {
            beneath();
            // A fatal failure inside beneath() ends only that closure. Without this check the back
            // key would be pressed on a game that never reached the wanted stack.
            if (caseFailed()) return;
            back();
            frames(1);
            ASSERT_NE(pauseWindow(), nullptr);
        };
    };
    auto shop = [this] {
        freshGame();
        roundWithWord(4);
        openShopFromRound();
        ASSERT_NE(shown<MallScene>(), nullptr);
    };
    auto lost = [this] {
        freshGame();
        roundWithWord(2);
        loseByHealth();
        ASSERT_NE(shown<ResurrectWin>(), nullptr);
    };
    // Health out and the pile at the top in one frame: both lost windows.
    auto twoLost = [this] {
        freshGame();
        roundWithWord(2);
        // Both causes of losing are set up before the single frame below. A frame between them
        // would let the round open one window and pause before the second cause is seen.
        userInfo.health = 0;
        QDungDung* word = query().fallingItems().front().get();
        word->landed = true;
        word->setPositionY(1136);
        frames(1);
        ASSERT_EQ(shownOverRound<ResurrectWin>(), 2);
        // The window for lost health is the one at z 10000, so it must be the one that answers.
        EXPECT_EQ(topmost()->getLocalZOrder(), 10000);
    };
    auto passed = [this] {
        freshGame();
        roundWithWord(5);
        passLevel();
    };
    auto success = [this, passed] {
        passed();
        if (caseFailed()) return;
        waitForSuccess();
        EXPECT_FALSE(hasHandler(shown<SucessWin>())) << "no touch handler of its own";
    };
    auto lastLevel = [this] {
        freshGame();
        // Level indices run from 0 to 39, so this is the last one, and passing it brings the final
        // window instead of the success window.
        roundWithWord(39);
        passLevel();
        ASSERT_NE(shown<FinalWin>(), nullptr);
        EXPECT_FALSE(hasHandler(shown<FinalWin>())) << "no touch handler of its own";
    };
    // The success window's next, the lost window's again: a new round.
    auto next = [this](std::size_t item, int level) {
        // Item 0 is next in the success window and again in the lost window. So the success cases,
        // played at level 5, expect 6, while the lost cases, played at level 2, expect 2 once
        // more.
        tapItem(menuIn(topmost()), item);
        expectLeadsTo<GameFighting>();
        EXPECT_EQ(GameFighting::chosenLevel(), level);
        EXPECT_EQ(userInfo.health, 3);
    };
    auto finalClose = [this] {
        tapItem(byTag(FinalWin::kMenuTag), 0);
        expectLeadsTo<smallLevelScene>();
    };
    // The pause window's help opened over the pause window over a window.
    auto pauseHelpOver = [this, pauseOver](const std::function<void()>& beneath) {
        return [this, pauseOver, beneath] {
            pauseOver(beneath)();
            if (caseFailed()) return;
            tapItem(menuIn(pauseWindow()), 4);
            frames(1);
        };
    };
    // That help closes, then play on: the window beneath is back, and `then` closes it.
    auto helpThenPlayOn = [this](const std::type_info* beneath, const std::function<void()>& then) {
        // The type is passed by pointer because a std::type_info cannot be copied into the
        // closure.
        return [this, beneath, then] {
            closeHelp();
            expectRoundPausedUnder(typeid(PauseInterface));
            // The menu is enabled again on a frame after the help closes. The check above has
            // already run two frames, so the state is settled here.
            EXPECT_TRUE(menuIn(pauseWindow())->isEnabled());
            playOn();
            expectRoundPausedUnder(*beneath);
            then();
        };
    };

    run({
        {"the guide",
         guide,
         typeid(HelpWin),
         {},
         [this] {
             closeHelp();
             expectRoundRuns();
         }},
        {"pause over the guide",
         pauseOver(guide),
         typeid(PauseInterface),
         {},
         [this] {
             playOn(0.85f);  // its upper part lies over the guide's close
             expectRoundPausedUnder(typeid(HelpWin));
             closeHelp();
             expectRoundRuns();
         }},
        {"the pause window's help over the pause window over the guide",
         [this, pauseOver, guide] {
             pauseOver(guide)();
             if (caseFailed()) return;
             tapItem(menuIn(pauseWindow()), 4);
             frames(1);
         },
         typeid(HelpWin),
         {{250, 593}},
         [this] {
             // shown() returns the last help window in the tree, the pause window's. Once it is
             // closed, the same call finds the guide, which must still be there.
             closeHelp();  // the help's close, where the guide's is too
             expectRoundPausedUnder(typeid(PauseInterface));
             EXPECT_NE(shown<HelpWin>(), nullptr) << "the guide closed instead";
             EXPECT_TRUE(menuIn(pauseWindow())->isEnabled());
             playOn();
             expectRoundPausedUnder(typeid(HelpWin));
             closeHelp();
             expectRoundRuns();
         }},
        {"the shop over the round",
         shop,
         typeid(MallScene),
         {},
         [this] {
             closeShop();
             expectRoundRuns();
         }},
        {"pause over the shop",
         pauseOver(shop),
         typeid(PauseInterface),
         {{536, 925}},
         [this] {
             // The count is kept because the tap lies over a shop pack too: if it got through to
             // the shop, the cards could change while the pause window closes as expected.
             const unsigned cards = player().getPropsNum(kPassCardId);
             tap(540, 792);  // play on, over the shop's first pack
             EXPECT_EQ(pauseWindow(), nullptr);
             EXPECT_EQ(player().getPropsNum(kPassCardId), cards);
             expectRoundPausedUnder(typeid(MallScene));
             closeShop();
             expectRoundRuns();
         }},
        {"the lost window", lost, typeid(ResurrectWin), {}, [next] { next(0, 2); }},
        {"pause over the lost window",
         pauseOver(lost),
         typeid(PauseInterface),
         {},
         [this, next] {
             // The top edge of the pause window's sound switch, where the lost
             // window's menu button lies too: the switch answers.
             const bool voice = player().getVoiceStat();
             // The switch is centred at (490, 423) and the lost window's menu button at (450,
             // 508), so this point is 47 above the one and 40 right of and 38 below the other.
             tap(490, 470);
             frames(2);
             EXPECT_EQ(player().getVoiceStat(), !voice);
             // The lost window's menu button would start a fade to the main menu, so the absence
             // of one shows that it did not answer as well.
             EXPECT_FALSE(engine::Director::getInstance().isInSceneFade());
             EXPECT_NE(pauseWindow(), nullptr);
             playOn();
             expectRoundPausedUnder(typeid(ResurrectWin));
             EXPECT_FALSE(round()->getGameOverFlag());
             next(0, 2);
         }},
        {"two lost windows", twoLost, typeid(ResurrectWin), {}, [next] { next(0, 2); }},
        {"pause over two lost windows",
         pauseOver(twoLost),
         typeid(PauseInterface),
         {},
         [this, next] {
             playOn();
             expectRoundPausedUnder(typeid(ResurrectWin));
             EXPECT_EQ(topmost()->getLocalZOrder(), 10000);
             next(0, 2);
         }},
        {"the level-passed picture",
         passed,
         typeid(engine::Sprite),
         {},
         [this, next] {
             // The picture has no button; it fades by itself and the success window takes its
             // place, so closing it means waiting.
             waitForSuccess();
             expectTop(typeid(SucessWin));
             next(0, 6);
         }},
        {"pause over the level-passed picture, the success window arriving beneath",
         [this, pauseOver, passed] {
             // The pause window is opened while the picture is still up. The frames that follow
             // bring the success window in beneath it, and the pause window must stay on top.
             pauseOver(passed)();
             if (caseFailed()) return;
             waitForSuccess();
             shot("stack_pause_over_success");
         },
         typeid(PauseInterface),
         {{470, 530}, {320, 593}, {470, 508}},
         [this, next] {
             playOn();
             expectRoundPausedUnder(typeid(SucessWin));
             next(0, 6);
         }},
        {"the success window", success, typeid(SucessWin), {}, [next] { next(0, 6); }},
        {"the final window of the last level", lastLevel, typeid(FinalWin), {}, finalClose},
        {"pause over the final window",
         pauseOver(lastLevel),
         typeid(PauseInterface),
         {{560, 908}},
         [this, finalClose] {
             playOn();
             expectRoundPausedUnder(typeid(FinalWin));
             finalClose();
         }},
        {"the pause window's help over the pause window over the shop",
         pauseHelpOver(shop),
         typeid(HelpWin),
         {},
         helpThenPlayOn(&typeid(MallScene),
                        [this] {
                            closeShop();
                            expectRoundRuns();
                        })},
        {"the pause window's help over the pause window over the lost window",
         pauseHelpOver(lost),
         typeid(HelpWin),
         {},
         helpThenPlayOn(&typeid(ResurrectWin), [next] { next(0, 2); })},
        {"the pause window's help over the pause window over two lost windows",
         pauseHelpOver(twoLost),
         typeid(HelpWin),
         {},
         helpThenPlayOn(&typeid(ResurrectWin), [next] { next(0, 2); })},
        {"the pause window's help over the pause window over the success window",
         pauseHelpOver(success),
         typeid(HelpWin),
         {},
         helpThenPlayOn(&typeid(SucessWin), [next] { next(0, 6); })},
        {"the pause window's help over the pause window over the final window",
         pauseHelpOver(lastLevel),
         typeid(HelpWin),
         {},
         helpThenPlayOn(&typeid(FinalWin), finalClose)},
    });
}

TEST_F(WindowStack, OverTheMainMenuOnlyTheTopmostWindowAnswers) {
    // The item is an index into the main menu: 1 opens the shop and 3 opens help.
    auto over = [this](std::size_t item) {
        return [this, item] {
            freshGame();
            mainMenu();
            menuItem(item);
        };
    };
    auto exitOver = [this](const std::function<void()>& beneath) {
        return [this, beneath] {
            beneath();
            if (caseFailed()) return;
            back();
            frames(1);
            ASSERT_NE(shown<shitKeypadDelegate>(), nullptr);
        };
    };
    auto menuOnly = [this] {
        freshGame();
        mainMenu();
    };
    run({
        {"help",
         over(3),
         typeid(HelpWin),
         {},
         [this] {
             closeHelp();
             expectMenuAnswers();
         }},
        {"the shop",
         over(1),
         typeid(MallScene),
         {},
         [this] {
             closeShop();
             expectMenuAnswers();
         }},
        {"the exit dialog",
         exitOver(menuOnly),
         typeid(shitKeypadDelegate),
         {},
         [this] {
             exitNo();
             expectMenuAnswers();
         }},
        {"the exit dialog over help",
         exitOver(over(3)),
         typeid(shitKeypadDelegate),
         {},
         [this] {
             exitNo();
             // Answering no must close the dialog alone: the window beneath is on top again and
             // then closes through its own button.
             expectTop(typeid(HelpWin));
             closeHelp();
             expectMenuAnswers();
         }},
        {"the exit dialog over the shop",
         exitOver(over(1)),
         typeid(shitKeypadDelegate),
         {},
         [this] {
             exitNo();
             expectTop(typeid(MallScene));
             closeShop();
             expectMenuAnswers();
         }},
    });
}

TEST_F(WindowStack, OverTheLevelMapOnlyTheTopmostWindowAnswers) {
    // The argument goes to freshGame() as the first season's stored setting. Both cases here pass
    // 0, and the first group's light must open the selection even then.
    auto selection = [this](int season1) {
        return [this, season1] {
            freshGame(season1);
            openMap();
            tapNode(map()->bigLight(0));
            frames(1);
            ASSERT_NE(shown<SelectLvWin>(), nullptr);
        };
    };
    auto selectionClose = [this] {
        tapItem(byTag(SelectLvWin::kReturnMenuTag), 0);
        expectMapAnswers();
    };
    run({
        {"the level selection", selection(0), typeid(SelectLvWin), {}, selectionClose, true},
        {"the final window",
         [this] {
             // This case and the season notice need different stored settings: with 40 the first
             // trophy opens the final window, and with 5 the second season's button brings up the
             // notice.
             freshGame(40);
             openMap();
             tapNode(map()->trophy(0));
             frames(1);
         },
         typeid(FinalWin),
         {},
         [this] {
             tapItem(byTag(FinalWin::kMenuTag), 0);
             expectMapAnswers();
         },
         true},
        {"the season notice",
         [this] {
             freshGame(5);
             openMap();
             tapNode(map()->secondSeasonButton());
             frames(1);
         },
         typeid(engine::Sprite),
         {},
         [this] {
             tapItem(byTag(smallLevelScene::kNoticeMenuTag), 0);
             expectMapAnswers();
         },
         true},
        {"the exit dialog",
         [this] {
             freshGame();
             openMap();
             back();
             frames(1);
         },
         typeid(shitKeypadDelegate),
         {},
         [this] {
             exitNo();
             expectMapAnswers();
         },
         true},
        {"the exit dialog over the level selection",
         [this, selection] {
             selection(0)();
             if (caseFailed()) return;
             back();
             frames(1);
         },
         typeid(shitKeypadDelegate),
         {},
         [this, selectionClose] {
             exitNo();
             // The selection must have survived the dialog before its own return button is tried,
             // otherwise the last check could pass on a bare map.
             expectTop(typeid(SelectLvWin));
             selectionClose();
         },
         true},
    });
}
