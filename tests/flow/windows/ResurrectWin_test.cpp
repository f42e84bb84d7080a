// The lost window: its two buttons, the touch it holds, and the best score
// kept on the way to the main menu.

#include "windows/ResurrectWin.h"

#include "WindowsDriver.h"

#include <cstdint>

namespace {

using windowsflow::Spot;

constexpr Spot kAgain{170, 508};
constexpr Spot kMenu{450, 508};

class LostWindow : public windowsflow::WindowsFlow {
  protected:
    // The round's health ran out: the window at z 10000.
    ResurrectWin* lose(GameFighting* round) { return cover<ResurrectWin>(round, 10000); }
};

// Its two buttons, the touches it holds and its again button are in the
// table of the round's windows (RoundWindows_test.cpp).

TEST_F(LostWindow, MenuKeepsTheBestScoreOnlyWhenTheRoundBeatsIt) {
    constexpr std::uint64_t kHuge = (std::uint64_t(1) << 63) + 5;  // negative if signed
    struct Case {
        const char* name;
        std::uint64_t best;
        std::uint64_t score;
        std::uint64_t bestAfter;
    };
    const Case cases[] = {
        {"equal", 700, 700, 700},         {"higher", 700, 1250, 1250},
        {"lower", 1250, 700, 1250},       {"first score", 0, 40, 40},
        {"above 2^63", 10, kHuge, kHuge}, {"below a best above 2^63", kHuge, 10, kHuge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFighting* round = startRound();
        player().setMaxScore(c.best);
        ASSERT_EQ(player().getMaxScore(), c.best);
        userInfo.score = c.score;
        lose(round);

        press(kMenu);
        EXPECT_TRUE(heardClick());
        EXPECT_EQ(countOf<ResurrectWin>(), 0) << "the window takes itself away at once";
        EXPECT_EQ(player().getMaxScore(), c.bestAfter);
        settle();
        EXPECT_NE(screen<FirstInerface>(), nullptr);
        freshGame();
    }
}

TEST_F(LostWindow, ButtonsAreSilentWithSoundOff) {
    for (Spot button : {kAgain, kMenu}) {
        GameFighting* round = startRound();
        player().setVoiceStat(false);
        lose(round);
        press(button);
        EXPECT_FALSE(heardClick());
        settle();
        freshGame();
    }
}

}  // namespace
