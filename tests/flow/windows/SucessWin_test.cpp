// The success window: next level, again and menu, and how each moves the
// played level's mark in Lv_SmJudge for the round that follows.

#include "windows/SucessWin.h"

#include "WindowsDriver.h"

#include <array>
#include <set>

namespace {

using windowsflow::Spot;

constexpr Spot kNext{470, 508};
constexpr Spot kMenu{320, 588};
constexpr Spot kAgain{170, 508};

enum class Next { Round, Menu };

// Lv_SmJudge read back as the levels unlocked and the levels marked as played.
struct Marks {
    std::set<int> unlocked, played;
    static Marks now() {
        Marks m;
        for (int i = 0; i < 40; ++i) {
            if (Lv_SmJudge[i] == 1) m.unlocked.insert(i);
            if (Lv_SmJudge[40 + i] == 1) m.played.insert(i);
        }
        return m;
    }
    static void set(const std::set<int>& unlocked, const std::set<int>& played) {
        std::fill(std::begin(Lv_SmJudge), std::end(Lv_SmJudge), 0);
        for (int i : unlocked) Lv_SmJudge[i] = 1;
        for (int i : played) Lv_SmJudge[40 + i] = 1;
    }
};

std::set<int> upTo(int last) {
    std::set<int> s;
    for (int i = 0; i <= last; ++i) s.insert(i);
    return s;
}

class SuccessWindow : public windowsflow::WindowsFlow {
  protected:
    // The level-passed picture has faded: the window at z 1000.
    SucessWin* pass(GameFighting* round) { return cover<SucessWin>(round, 1000); }
};

// Its three buttons and the touches it covers without a handler of its own
// are in the table of the round's windows (RoundWindows_test.cpp).

TEST_F(SuccessWindow, ButtonsMoveThePlayedLevelAndStartTheNextScene) {
    struct Case {
        const char* name;
        Spot button;
        std::set<int> unlockedBefore, playedBefore;
        std::set<int> unlockedAfter, playedAfter;
        int startKind;  // of the next round; 0: left alone
        Next next;
    };
    const Case cases[] = {
        {"next from 5", kNext, upTo(5), {5}, upTo(6), {6}, 1, Next::Round},
        {"next from 5 on a replay", kNext, upTo(9), {5}, upTo(9), {6}, 1, Next::Round},
        {"next clears a stray mark", kNext, upTo(5), {5, 12}, upTo(6), {6}, 1, Next::Round},
        {"again at 5", kAgain, upTo(5), {5}, upTo(6), {5}, 2, Next::Round},
        {"again at 5 on a replay", kAgain, upTo(9), {5}, upTo(9), {5}, 2, Next::Round},
        {"menu at 5", kMenu, upTo(5), {5}, upTo(5), {5}, 0, Next::Menu},
        // The round shows the final window after the last level; should this
        // window come instead, no mark may land past the table or on level 0.
        {"next from 39", kNext, upTo(39), {39}, upTo(39), {39}, 1, Next::Round},
        {"again at 39", kAgain, upTo(39), {39}, upTo(39), {39}, 2, Next::Round},
        // No level marked: the marks stay as they are.
        {"next with no mark", kNext, upTo(5), {}, upTo(5), {}, 1, Next::Round},
        {"again with no mark", kAgain, upTo(5), {}, upTo(5), {}, 2, Next::Round},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFighting* round = startRound();
        Marks::set(c.unlockedBefore, c.playedBefore);
        userInfo.screenState = 2;
        pass(round);

        press(c.button);
        EXPECT_FALSE(heardClick()) << "the success window plays no sound";
        const Marks after = Marks::now();
        EXPECT_EQ(after.unlocked, c.unlockedAfter);
        EXPECT_EQ(after.played, c.playedAfter);
        EXPECT_EQ(shitVector.startKind, c.startKind);
        // The window writes 1 before a round; the menu's own set-up writes 4.
        EXPECT_EQ(userInfo.screenState, c.next == Next::Round ? 1 : 4);
        if (c.playedBefore.empty()) {
            EXPECT_TRUE(logged("no level is marked as played"));
        }

        settle();
        if (c.next == Next::Round) {
            GameFighting* next = screen<GameFighting>();
            ASSERT_NE(next, nullptr);
            EXPECT_NE(next, round);
        } else {
            EXPECT_NE(screen<FirstInerface>(), nullptr);
        }
        freshGame();
        shitVector = ShitVector();
    }
}

}  // namespace
