// What the three windows over a round have in common, one table of cases for
// all: the buttons each shows, that a touch beside them reaches nothing
// beneath, and the again button, which starts a new round that restarts the
// level.

#include "WindowsDriver.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include <string>
#include <vector>

namespace {

using windowsflow::Spot;

enum class Window { Pause, Lost, Success };

struct WindowCase {
    const char* name;  // also the screenshot's name
    Window window;
    int menuZ;
    std::vector<Spot> buttons;  // in the order the menu holds them
    bool ownHandler;            // claims every touch itself, at its own priority
    int touchPriority;
    Spot again;
    bool againClicks;
};

const WindowCase kWindows[] = {
    // back, toggle, menu, close, help
    {"pause_window",
     Window::Pause,
     1,
     {{150, 410}, {490, 423}, {250, 593}, {540, 792}, {390, 593}},
     true,
     PauseInterface::kTouchPriority,
     {150, 410},
     true},
    // again, menu
    {"lost_window",
     Window::Lost,
     2,
     {{170, 508}, {450, 508}},
     true,
     ResurrectWin::kTouchPriority,
     {170, 508},
     true},
    // next, menu, again; no touch handler of its own (it covers the round
    // all the same), and no sound
    {"success_window",
     Window::Success,
     1,
     {{470, 508}, {320, 588}, {170, 508}},
     false,
     0,
     {170, 508},
     false},
};

constexpr Spot kEmpty{320, 1000};

class RoundWindows : public windowsflow::WindowsFlow,
                     public ::testing::WithParamInterface<WindowCase> {
  protected:
    // The window over the round, as the round opens it (the pause button; the
    // last light gone; the level-passed picture faded), and its menu.
    engine::Layer* open(GameFighting* round, engine::Node*& menu) {
        switch (GetParam().window) {
            case Window::Pause: {
                PauseInterface* w = openPause(round);
                menu = w ? w->getChildByTag(PauseInterface::kMenuTag) : nullptr;
                return w;
            }
            case Window::Lost: {
                ResurrectWin* w = cover<ResurrectWin>(round, 10000);
                menu = w ? menuOf(w) : nullptr;
                return w;
            }
            case Window::Success: {
                SucessWin* w = cover<SucessWin>(round, 1000);
                menu = w ? menuOf(w) : nullptr;
                return w;
            }
        }
        return nullptr;
    }
};

TEST_P(RoundWindows, ShowsItsButtonsAndCoversWhatLiesBeneath) {
    const WindowCase& c = GetParam();
    GameFighting* round = startRound();
    engine::Node* menu = nullptr;
    engine::Layer* window = open(round, menu);
    ASSERT_NE(window, nullptr);
    shot(c.name);

    expectMenu(menu, c.menuZ, c.buttons);

    EXPECT_EQ(isRegistered(window), c.ownHandler);
    if (c.ownHandler) {
        EXPECT_EQ(window->getTouchPriority(), c.touchPriority);
    }
    press(kEmpty);
    EXPECT_FALSE(pressReachedBelow()) << "a tap beside its buttons reaches nothing beneath";
}

TEST_P(RoundWindows, AgainStartsANewRoundThatRestartsTheLevel) {
    const WindowCase& c = GetParam();
    GameFighting* round = startRound();
    userInfo.screenState = 2;
    engine::Node* menu = nullptr;
    ASSERT_NE(open(round, menu), nullptr);
    press(c.again);
    EXPECT_EQ(heardClick(), c.againClicks);
    EXPECT_EQ(shitVector.startKind, 2);
    EXPECT_EQ(userInfo.screenState, 1);
    settle();
    GameFighting* next = screen<GameFighting>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, round);
    EXPECT_FALSE(PauseInterface::m_menuflag);
}

INSTANTIATE_TEST_SUITE_P(Windows, RoundWindows, ::testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
