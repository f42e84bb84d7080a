// The logo's timeline in frames, and its one hand-over to the main menu.

#include "ShellDriver.h"

#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

using LogoTest = flow::ShellFlowTest;

// The logo's sprite at a z order (each of its pictures has its own).
engine::Sprite* logoSprite(LOGO* logo, int z) {
    for (const auto& child : logo->getChildren())
        if (child->getLocalZOrder() == z) return dynamic_cast<engine::Sprite*>(child.get());
    return nullptr;
}

TEST_F(LogoTest, TimelineRunsInFramesAndHandsOverOnce) {
    launch();
    LOGO* logo = screen<LOGO>();
    ASSERT_NE(logo, nullptr);
    engine::Sprite* white = logoSprite(logo, 6);
    engine::Sprite* last = logoSprite(logo, 8);
    ASSERT_NE(white, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isVisible());

    // t = frame / 30: the box grows from frame 13 (t > 0.4), the last figure
    // shows from frame 31 (t > 1), the menu is asked for on frame 91 (t > 3).
    struct Step {
        int frame;
        bool growing;
        bool lastShown;
        bool fading;
    };
    const Step steps[] = {
        {12, false, false, false}, {14, true, false, false}, {30, true, false, false},
        {31, true, true, false},   {90, true, true, false},  {91, true, true, true},
    };
    int at = 0;
    for (const Step& s : steps) {
        frames(s.frame - at);
        at = s.frame;
        ASSERT_EQ(screen<LOGO>(), logo) << "frame " << s.frame;
        EXPECT_EQ(white->getScaleX() > 1.f, s.growing) << "frame " << s.frame;
        EXPECT_EQ(last->isVisible(), s.lastShown) << "frame " << s.frame;
        EXPECT_EQ(engine::Director::getInstance().isInSceneFade(), s.fading) << "frame " << s.frame;
    }
    // The box reaches 13 x 20 after its 0.8 s.
    frames(60);
    EXPECT_NE(screen<FirstInerface>(), nullptr);
    EXPECT_EQ(screen<LOGO>(), nullptr);
    // One menu was built: a fresh save logs the first-launch line once per key.
    EXPECT_EQ(linesWith("存储文件不存在,头次开始加载游戏"), 2);
    EXPECT_EQ(countOf<FirstInerface>(), 1);
}

TEST_F(LogoTest, WhiteBoxEndsAtItsFullScale) {
    launch();
    engine::Sprite* white = logoSprite(screen<LOGO>(), 6);
    ASSERT_NE(white, nullptr);
    frames(13 + 50);  // a little over 0.8 s after the scaling started
    EXPECT_FLOAT_EQ(white->getScaleX(), 13.f);
    EXPECT_FLOAT_EQ(white->getScaleY(), 20.f);
}

// The drawn logo: the figure on the dark background, then the lit box
// growing from the middle until it covers the whole screen.
TEST_F(LogoTest, Pictures) {
    launch();
    const engine::Rect corner(0, 1096, 40, 40);  // top left
    const engine::Rect middle(40, 548, 40, 40);  // near the left edge at mid height
    const engine::Rect figure(200, 400, 240, 400);
    struct Step {
        int frame;
        bool middleLit, cornerLit;
    };
    double dark = -1;  // the background's brightness before the box grows
    int at = 0;
    for (const Step& s : {Step{1, false, false}, Step{20, true, false}, Step{40, true, false},
                          Step{80, true, true}}) {
        frames(s.frame - at);
        at = s.frame;
        shot("logo-" + std::to_string(s.frame));
        if (dark < 0) dark = brightness(corner);
        EXPECT_EQ(brightness(middle) > dark + 25, s.middleLit) << "frame " << s.frame;
        EXPECT_EQ(brightness(corner) > dark + 25, s.cornerLit) << "frame " << s.frame;
        const double f = brightness(figure);
        EXPECT_GT(f, dark + 10) << "frame " << s.frame << ": the figure shows";
    }
}

}  // namespace
