// The tool-time table.

#include "tables/PropsInfo.h"

#include "TableTest.h"
#include "tables/XmlManager.h"

#include "engine/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using PropsInfoTest = gametest::TableTest;

TEST_F(PropsInfoTest, FirstMatchingRowAnswers) {
    // Two rows share id 1007 and level 1, with times 5.0 and 8.0. The lookup for 1007/1 must give
    // 5.0, so file order decides between duplicates.
    writeEncrypted(
        "data/propinfo.xml",
        gametest::records({"<typeid>1007</typeid><lv>1</lv><useTime>5.0</useTime><cost>3</cost>",
                           "<typeid>1007</typeid><lv>1</lv><useTime>8.0</useTime>",
                           "<typeid>1007</typeid><lv>2</lv><useTime>6.5</useTime>",
                           "<typeid>1007</typeid><lv>3</lv><useTime>9.25</useTime>"}));
    PropsInfo props;
    // Constructing the object is what loads the table, so the line is already there before any
    // lookup.
    EXPECT_EQ(count("open xml file :data/propinfo.xml"), 1);
    struct Case {
        unsigned id, lv;
        float want;
    };
    // The last three cases match no row (level 4, id 1006, level 0) and give -1, the answer for
    // "no time".
    const Case cases[] = {{1007, 1, 5.0f},  {1007, 2, 6.5f},  {1007, 3, 9.25f},
                          {1007, 4, -1.0f}, {1006, 1, -1.0f}, {1007, 0, -1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(props.getUseTime(c.id, c.lv), c.want) << c.id << "/" << c.lv;
    // The duplicate row stays in the table; it is only passed over by the lookup.
    ASSERT_EQ(props.rows().size(), 4u);
    EXPECT_EQ(props.rows()[0].cost, 3);
}

TEST_F(PropsInfoTest, MissingOrUndecryptableTableHasNoRows) {
    {
        PropsInfo props;
        EXPECT_TRUE(props.rows().empty());
        EXPECT_FLOAT_EQ(props.getUseTime(1007, 1), -1.0f);
    }
    writeResource("data/propinfo.xml",
                  gametest::records({"<typeid>1007</typeid><lv>1</lv>"}));  // plain
    PropsInfo props;
    EXPECT_TRUE(props.rows().empty());
    // Which line appears depends on the length of the plain text: one that is not a multiple of 16
    // is refused before decryption, any other decrypts to bytes that do not parse.
    EXPECT_TRUE(logged("not a sound encrypted table") || logged("xml not parsed successfully"));
}

TEST_F(PropsInfoTest, ShippedTableGivesThePassCardATimeForLevelsOneToThree) {
    engine::FileUtils::getInstance().setSearchPaths({std::string(SORTFALL_BUILT_RESOURCES) + "/"});
    PropsInfo props;
    for (unsigned lv = 1; lv <= 3; ++lv) EXPECT_GT(props.getUseTime(kPassCardId, lv), 0.0f) << lv;
    EXPECT_FLOAT_EQ(props.getUseTime(kPassCardId, 4), -1.0f);
}

}  // namespace

// The random sequence starts from the engine clock's wall second, so a run
// started at a chosen second (--clock) draws the same words every time.
TEST_F(PropsInfoTest, SeedsTheRandomSequenceFromTheEngineClock) {
    engine::Clock& clock = engine::Clock::getInstance();
    auto firstDraws = [&](std::int64_t second) {
        clock.reset();
        clock.setWallBase(second);
        // The constructor seeds lrand48, so it has to come after the clock is set and before the
        // draws.
        PropsInfo props;
        std::vector<long> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(lrand48());
        return draws;
    };
    const std::vector<long> a = firstDraws(1700000000);
    EXPECT_EQ(firstDraws(1700000000), a);
    EXPECT_NE(firstDraws(1700000001), a);
    // Seeding by hand with the same second gives the same first draw, so the seed is the wall
    // second itself.
    srand48(1700000000);
    EXPECT_EQ(lrand48(), a[0]);
    // The clock is shared by the whole process, so the chosen second must not carry over into
    // later tests.
    clock.reset();
}
