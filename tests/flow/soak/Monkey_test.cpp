// The random player over every screen the game reaches: a few seeds, each a
// long session, and after every frame the rules that must always hold.

#include "soak/Monkey.h"

#include "FlowTest.h"

#include <cstdlib>

namespace {

class MonkeyTest : public flow::FlowTest, public ::testing::WithParamInterface<std::uint32_t> {};

// SORTFALL_MONKEY_FRAMES sets the frames per seed (CI's asan run plays more).
long framesPerSeed() {
    if (const char* env = std::getenv("SORTFALL_MONKEY_FRAMES")) return std::atol(env);
    return 20000;
}

TEST_P(MonkeyTest, EverythingHoldsOnEveryFrame) {
    launch();
    soak::Monkey monkey(GetParam(), &game(), savePath(), [this] {
        stop();
        launch();
        return &game();
    });
    const soak::MonkeyReport report = monkey.play(framesPerSeed());
    EXPECT_EQ(report.breach, "") << "seed " << GetParam();
    EXPECT_GE(report.frames, framesPerSeed());
    // The session must have got somewhere: past the logo, onto the map, into a round.
    for (const char* screen : {"menu", "map", "round"})
        EXPECT_TRUE(report.screens.count(screen))
            << "seed " << GetParam() << " never saw the " << screen;
    std::string seen;
    for (const std::string& s : report.screens) seen += s + "; ";
    RecordProperty("screens", seen);
    RecordProperty("actions", static_cast<int>(report.actions));
    RecordProperty("max_nodes", report.maxNodes);
}

// Seeds whose sessions reach a round within their frames, so every rule is
// also checked over the round and its windows. The random player aims at the
// pictures on screen, so a picture of another size changes where a seed's
// session goes: when a seed stops reaching the round (and only that fails),
// take another seed that does. About two seeds in five reach it.
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(7u, 8u, 9u, 15u, 16u));

}  // namespace
