// The level map driven headless: what the stored progress unlocks, the season
// buttons and the second-season notice, the trophy, the back key, the close button.

#include "MapDriver.h"
#include "shell/FirstInerface.h"
#include "shell/shitKeypadDelegate.h"

#include "engine/FileUtils.h"

#include <array>
#include <filesystem>

namespace {

using MapTest = flow::MapTest;

// One stored value and the state the map must derive from it. The stored value counts from 0 to
// 40, where 40 means the whole season is passed, while a level index ends at 39, so the two are
// kept apart.
struct UnlockCase {
    const char* name;
    int stored;          // "WordModleMaxLv"
    // Stays within 0 to 39, since it is used as an index into the season's 40 levels: -5 gives 0,
    // and both 40 and 1000 give 39.
    int reached;         // the level the map reads
    // Groups 0 to 3 hold four levels each and groups 4 to 7 hold six, so group 4 starts at level
    // 16 and group 7 at 34. Level 4 therefore gives group 1, and level 38 gives group 7.
    int highestGroup;    // the highest lit group, where the figure stands
    bool seasonOneDone;  // the season-2 button shows "second.png"
    // False for 40 although it is read as 39, because 40 is a legal stored value; only values
    // outside 0 to 40 count as damaged.
    bool damaged;        // the map logs the value it read instead
};

class MapUnlockTest : public MapTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(MapUnlockTest, StoredProgressLightsGroupsAndLevels) {
    const UnlockCase& c = GetParam();
    openMap(c.stored);

    // Lv_SmJudge has two halves: entries 0 to 39 tell which levels are unlocked, entries 40 to 79
    // mark the level chosen for a round. Opening the map fills the first half and must leave no
    // mark in the second.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Lv_SmJudge[i], i <= c.reached ? 1 : 0) << "level " << i;
        EXPECT_EQ(Lv_SmJudge[40 + i], 0) << "mark " << i;
    }
    for (int g = 0; g < 8; ++g) {
        const bool lit = g <= c.highestGroup;
        // Lv_BigJudge is split the same way, with eight lit flags followed by eight flags for the
        // group whose window is open.
        EXPECT_EQ(Lv_BigJudge[g], lit ? 1 : 0) << "group " << g;
        EXPECT_EQ(Lv_BigJudge[8 + g], 0) << "selection " << g;
        EXPECT_EQ(map()->bigLight(g)->isVisible(), lit) << "group " << g;
        EXPECT_EQ(map()->smallLight(g)->isVisible(), lit) << "group " << g;
        EXPECT_EQ(map()->trophy(g)->isVisible(), lit) << "group " << g;
        // Lights and trophies show on every group reached, but the figure stands on the highest
        // one alone.
        EXPECT_EQ(map()->figure(g)->isVisible(), g == c.highestGroup) << "group " << g;
    }
    EXPECT_TRUE(map()->secondSeasonButton()->isVisible());
    EXPECT_FALSE(map()->firstSeasonButton()->isVisible());
    EXPECT_TRUE(shows(map()->secondSeasonButton(), c.seasonOneDone ? "second.png" : "second2.png"));
    // The blank after the key matters: season 2's key is the same name with a 1 added, so its
    // message would not match this text.
    EXPECT_EQ(logged("WordModleMaxLv holds"), c.damaged);
    EXPECT_TRUE(map()->seasonTitle(1)->isVisible());
    EXPECT_FALSE(map()->seasonTitle(2)->isVisible());

    // The highest lit group opens; the next one, if any, stays shut.
    tapGroup(c.highestGroup);
    ASSERT_NE(selection(), nullptr);
    // Group 7 has no group above it to try. For the others the window must be closed and one frame
    // run first, because the map removes a closed window at its next frame and selection() would
    // otherwise still find the old one.
    if (c.highestGroup < 7) {
        selection()->ReturnLv();
        frames(1);
        tapGroup(c.highestGroup + 1);
        EXPECT_EQ(selection(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reached, MapUnlockTest,
    ::testing::Values(UnlockCase{"fresh", 0, 0, 0, false, false},
                      UnlockCase{"four", 4, 4, 1, false, false},
                      UnlockCase{"almost", 38, 38, 7, false, false},
                      // The last level reached, not yet passed.
                      UnlockCase{"last", 39, 39, 7, false, false},
                      // The last level passed: 40, read as 39.
                      UnlockCase{"complete", 40, 39, 7, true, false},
                      // Damaged values read as the nearest level of the season.
                      UnlockCase{"negative", -5, 0, 0, false, true},
                      UnlockCase{"thousand", 1000, 39, 7, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Season 2 has a stored value of its own, and it gets the same range check as season 1: -7 is read
// as 0, so only the first level is unlocked and group 0 can still be opened.
TEST_F(MapTest, DamagedSecondSeasonValueIsReadInRange) {
    openMap(40, -7);
    tapSecondSeason();
    ASSERT_EQ(smallLevelScene::m_seasonV, 2);
    EXPECT_EQ(Lv_SmJudge[0], 1);
    EXPECT_EQ(Lv_SmJudge[1], 0);
    EXPECT_TRUE(logged("WordModleMaxLv1 holds -7, read as 0"));
    tapGroup(0);
    EXPECT_NE(selection(), nullptr);
}

TEST_F(MapTest, SecondSeasonNoticeWhileSeasonOneIsIncomplete) {
    openMap(38, 0);
    tapSecondSeason();

    engine::Node* shown = notice();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), map());
    EXPECT_EQ(shown->getLocalZOrder(), 100000);
    // m_wincontrl is 4 while this notice is up and goes back to 0 when it closes; the season must
    // not change in the meantime.
    EXPECT_EQ(smallLevelScene::m_wincontrl, 4);
    EXPECT_EQ(smallLevelScene::m_seasonV, 1);
    EXPECT_FALSE(menuEnabled(77));
    EXPECT_FALSE(menuEnabled(177));
    shot("map_season2_notice");

    // Groups do not answer under the notice, nor does the back key.
    tapGroup(0);
    EXPECT_EQ(selection(), nullptr);
    back();
    frames(1);
    EXPECT_EQ(countOf<shitKeypadDelegate>(), 0);
    EXPECT_FALSE(smallLevelScene::showExit);

    // The notice is expected to be gone without a further frame here, unlike the selection and
    // final windows, which the map removes at its next frame.
    tapOnlyItemOf(179);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(smallLevelScene::m_wincontrl, 0);
    EXPECT_TRUE(mapMenusEnabled());
    tapGroup(0);
    EXPECT_NE(selection(), nullptr);
}

TEST_F(MapTest, SecondSeasonOpensOnceSeasonOneIsComplete) {
    openMap(39, 5);
    tapSecondSeason();

    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(smallLevelScene::m_seasonV, 2);
    EXPECT_TRUE(map()->firstSeasonButton()->isVisible());
    EXPECT_FALSE(map()->secondSeasonButton()->isVisible());
    // Both seasons share these arrays, so switching must overwrite season 1's entries in full. A
    // stored 5 unlocks levels 0 to 5, and level 5 lies in group 1, which spans levels 4 to 7.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Lv_SmJudge[i], i <= 5 ? 1 : 0) << "level " << i;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(Lv_BigJudge[g], g <= 1 ? 1 : 0) << "group " << g;
    EXPECT_TRUE(map()->figure(1)->isVisible());
    EXPECT_TRUE(map()->seasonTitle(2)->isVisible());
    EXPECT_FALSE(map()->seasonTitle(1)->isVisible());
    shot("map_season2");

    tapFirstSeason();
    EXPECT_EQ(smallLevelScene::m_seasonV, 1);
    // Going back must reset this value too, since a newly opened map takes its season from it.
    EXPECT_EQ(PauseInterface::m_smallcontrl, 1);
    EXPECT_TRUE(map()->secondSeasonButton()->isVisible());
    EXPECT_FALSE(map()->firstSeasonButton()->isVisible());
    EXPECT_TRUE(shows(map()->secondSeasonButton(), "second.png"));
    EXPECT_EQ(Lv_SmJudge[39], 1);
    EXPECT_TRUE(map()->figure(7)->isVisible());
    EXPECT_TRUE(map()->seasonTitle(1)->isVisible());
    EXPECT_FALSE(map()->seasonTitle(2)->isVisible());
}

// m_smallcontrl has to be set before the map opens, because it decides which season the map starts
// with. Level 12 is the first of group 3, so group 3 is lit and group 4, starting at 16, is not.
TEST_F(MapTest, OpensOnSeasonTwoAfterTheDoorOfASeasonTwoRound) {
    PauseInterface::m_smallcontrl = 2;
    openMap(39, 12);
    EXPECT_EQ(smallLevelScene::m_seasonV, 2);
    EXPECT_TRUE(map()->firstSeasonButton()->isVisible());
    EXPECT_FALSE(map()->secondSeasonButton()->isVisible());
    EXPECT_EQ(Lv_SmJudge[12], 1);
    EXPECT_EQ(Lv_SmJudge[13], 0);
    EXPECT_EQ(Lv_BigJudge[3], 1);
    EXPECT_EQ(Lv_BigJudge[4], 0);
}

// The trophy opens the final window only for a season stored as passed: 40 opens it, 39 does not,
// because the last level is then reached but not passed. The season on show decides which stored
// value counts.
struct TrophyCase {
    const char* name;
    int season1, season2;
    bool seasonTwo;  // the map shows season 2 when the trophy is tapped
    bool opens;
    // Left empty where the window stays shut, as the test returns before it compares the picture.
    const char* picture;
};

class MapTrophyTest : public MapTest, public ::testing::WithParamInterface<TrophyCase> {};

TEST_P(MapTrophyTest, TrophyOfACompletedSeasonShowsTheFinalWindow) {
    const TrophyCase& c = GetParam();
    if (c.seasonTwo) PauseInterface::m_smallcontrl = 2;
    openMap(c.season1, c.season2);
    tapTrophy();

    if (!c.opens) {
        EXPECT_EQ(finalWin(), nullptr);
        // m_con becomes 2 when the final window opens and 1 after it closes; here it need only
        // differ from 2.
        EXPECT_NE(smallLevelScene::m_con, 2);
        EXPECT_TRUE(mapMenusEnabled());
        tapGroup(0);
        EXPECT_NE(selection(), nullptr);
        return;
    }
    FinalWin* win = finalWin();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getParent(), map());
    EXPECT_EQ(win->getLocalZOrder(), 100000);
    EXPECT_EQ(countOf<FinalWin>(), 1);
    EXPECT_EQ(smallLevelScene::m_con, 2);
    EXPECT_FALSE(menuEnabled(77));
    EXPECT_FALSE(menuEnabled(177));
    EXPECT_TRUE(shows(win->getChildByTag(100), c.picture));
    shot(std::string("final_") + c.name);

    // A second tap on the trophy and taps on groups change nothing.
    tapTrophy();
    // Counting the windows, rather than just finding one, catches a second window stacked over the
    // first.
    EXPECT_EQ(countOf<FinalWin>(), 1);
    tapGroup(0);
    EXPECT_EQ(selection(), nullptr);

    tapOnlyItemOf(130);
    // Closed on this frame, gone at the map's next one, the map answers again.
    frames(1);
    EXPECT_EQ(finalWin(), nullptr);
    EXPECT_EQ(smallLevelScene::m_wincontrl, 0);
    EXPECT_EQ(smallLevelScene::m_con, 1);
    EXPECT_TRUE(mapMenusEnabled());
    tapGroup(0);
    EXPECT_NE(selection(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, MapTrophyTest,
    ::testing::Values(TrophyCase{"fresh", 0, 0, false, false, ""},
                      TrophyCase{"season1_almost", 38, 0, false, false, ""},
                      TrophyCase{"season1_last", 39, 0, false, false, ""},
                      TrophyCase{"season1", 40, 0, false, true, "guangjun2.png"},
                      TrophyCase{"season2_open", 40, 10, true, false, ""},
                      TrophyCase{"season2_last", 40, 39, true, false, ""},
                      TrophyCase{"season2", 40, 40, true, true, "guangjun.png"},
                      TrophyCase{"season2_damaged", 40, 1000, true, true, "guangjun.png"}),
    [](const auto& param) { return std::string(param.param.name); });

// The back key is pressed twice with a frame after each press, so the second press arrives with
// the dialog already open and must not add another.
TEST_F(MapTest, BackOpensOneExitDialog) {
    openMap();
    back();
    frames(1);
    back();
    frames(1);
    ASSERT_EQ(countOf<shitKeypadDelegate>(), 1);
    auto* dialog = find<shitKeypadDelegate>();
    EXPECT_EQ(dialog->getParent(), map());
    EXPECT_EQ(dialog->getLocalZOrder(), 1000);
    EXPECT_TRUE(smallLevelScene::showExit);

    // While the dialog is open the map's close button leads nowhere.
    map()->RestartBegin();
    settle();
    EXPECT_NE(map(), nullptr);
}

// Season 1 is stored as passed because the trophy would not open the window otherwise.
TEST_F(MapTest, BackUnderAFinalWindowDoesNothing) {
    openMap(40);
    tapTrophy();
    ASSERT_NE(finalWin(), nullptr);
    back();
    frames(1);
    EXPECT_EQ(countOf<shitKeypadDelegate>(), 0);
    EXPECT_FALSE(smallLevelScene::showExit);
}

TEST_F(MapTest, CloseButtonLeadsToTheMainMenu) {
    openMap();
    tapOnlyItemOf(77);
    settle();
    EXPECT_NE(screen<FirstInerface>(), nullptr);
}

TEST_F(MapTest, MissingPicturesLeaveEmptyNodesAndAWorkingMap) {
    // The built resources without some of the map's pictures.
    const std::filesystem::path res = dir_ / "resources";
    std::filesystem::create_directories(res);
    const std::vector<std::string> missing = {"upgradebg.png", "biglight_on_01.png",
                                              "second_no.png", "button_1.png",
                                              "num_50.png",    "guangjun2.png"};
    // Links every top-level entry except the missing pictures; a folder such as data is linked as
    // a whole.
    for (const auto& entry : std::filesystem::directory_iterator(SORTFALL_BUILT_RESOURCES)) {
        const std::string name = entry.path().filename().string();
        if (std::find(missing.begin(), missing.end(), name) == missing.end())
            std::filesystem::create_symlink(entry.path(), res / name);
    }
    // The linked folder is the sole search path, so a missing picture cannot be found elsewhere.
    // The texture cache is emptied as well, or pictures loaded earlier could still be served from
    // it.
    engine::FileUtils::getInstance().setSearchPaths({res.string() + "/"});
    engine::TextureCache::getInstance().removeAll();

    openMap(40);
    for (const char* name : {"upgradebg.png", "biglight_on_01.png"})
        EXPECT_TRUE(logged(std::string("cannot find picture: ") + name)) << name;
    // The node still exists without its picture, only with no size, so code that uses it keeps
    // working.
    EXPECT_EQ(map()->bigLight(0)->getContentSize().width, 0);

    // Group 1 still opens, with its locked buttons and numbers missing.
    tapGroup(1);
    ASSERT_NE(selection(), nullptr);
    EXPECT_EQ(selection()->buttons().size(), 4u);
    EXPECT_EQ(selection()->label(3)->getString(), "4");
    selection()->ReturnLv();
    frames(1);

    // The notice without its picture still closes.
    smallLevelScene::m_wincontrl = 0;
    map()->SecondSeason();
    EXPECT_EQ(notice(), nullptr);  // season 1 is complete: season 2 opens
    // The stored value is lowered under the open map. FirstSeason() brings back the season 2
    // button, and the tap on it must now raise the notice, which shows that progress is read again
    // and not kept from the opening.
    setSetting("WordModleMaxLv", 10);
    map()->FirstSeason();
    tapSecondSeason();
    ASSERT_NE(notice(), nullptr);
    tapOnlyItemOf(179);
    EXPECT_EQ(notice(), nullptr);

    // The final window without its picture still closes.
    setSetting("WordModleMaxLv", 40);
    tapTrophy();
    ASSERT_NE(finalWin(), nullptr);
    tapOnlyItemOf(130);
    frames(1);
    EXPECT_EQ(finalWin(), nullptr);
    EXPECT_TRUE(mapMenusEnabled());
}

// The drawn map of season 1 shows the floors that progress has lit brighter
// than the floors still shut.
TEST_F(MapTest, RenderSeasonOne) {
    struct Shot {
        const char* name;
        int reached;
        int litGroups;
    };
    // Filled as the shots run, so their order matters: the fresh map gives the values for floors 1
    // to 7, and the middle one, where level 17 lies in group 4 and five floors are lit, measures
    // floors 5 to 7 again before the complete map lights them.
    std::array<double, 8> shut{};  // each floor's brightness while it is shut
    for (const Shot& s : {Shot{"map_season1_fresh", 0, 1}, Shot{"map_season1_mid", 17, 5},
                          Shot{"map_season1_complete", 40, 8}}) {
        SCOPED_TRACE(s.name);
        openMap(s.reached);
        shot(s.name);
        for (int g = 0; g < 8; ++g) {
            const double now = brightness(map()->bigLight(g)->getBoundingBox());
            if (g >= s.litGroups) {
                // Floor 0 is lit in every shot and never gets a shut value, which is why the
                // comparison below leaves it out.
                shut[g] = now;
            } else if (g > 0) {
                // The margin of 30 asks for a clear difference, so that a slight variation in the
                // drawing does not pass for a lit floor.
                EXPECT_GT(now, shut[g] + 30) << "floor " << g + 1 << " is lit";
            }
        }
        // Ends this run so that the next shot opens its map from its own stored value.
        stop();
    }
}

}  // namespace
