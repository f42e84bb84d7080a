// A season is complete once its 40th level is passed: what the round stores
// when the last levels are passed, and what the level map then opens (the
// season-2 button, the trophy of each season), played through the real game.

#include "map/SelectLvWin.h"
#include "round/RoundDriver.h"
#include "windows/FinalWin.h"
#include "windows/PauseInterface.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Texture.h"

namespace {

struct SeasonCase {
    const char* name;
    int season1, season2;  // "WordModleMaxLv", "WordModleMaxLv1" before
    int playSeason;        // 0: nothing is played
    int playLevel;         // the level index passed
    int stored;            // the played season's key after the pass
    int view;              // the season the map then shows
    bool seasonTwoOpens;   // the season-2 button opens season 2 (no notice)
    bool trophyOpens;      // the trophy of the season shown opens the final window
};

class SeasonComplete : public flow::RoundTest, public ::testing::WithParamInterface<SeasonCase> {
  protected:
    // The map as the main menu's star opens it (the door of a season-2 round
    // opens it on season 2).
    void openMap(int season) {
        userInfo.screenState = 4;
        PauseInterface::m_smallcontrl = season;
        engine::Director::getInstance().replaceScene(smallLevelScene::scene());
        settle();
        ASSERT_NE(map(), nullptr);
        ASSERT_EQ(smallLevelScene::m_seasonV, season);
    }
    smallLevelScene* map() const { return screen<smallLevelScene>(); }
    void tapAndFrame(const engine::Node* node) {
        tapNode(node);
        frames(1);
    }
    // The final window's one button.
    void closeFinal(FinalWin* final) {
        auto* menu = dynamic_cast<engine::Menu*>(final->getChildByTag(130));
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren().at(0).get());
        settle();
    }
    static bool shows(const engine::MenuItemSprite* button, const char* file) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(button->getNormalImage());
        return sprite != nullptr &&
               sprite->getTexture() == engine::TextureCache::getInstance().addImage(file).get();
    }
};

TEST_P(SeasonComplete, TheFortiethLevelCompletesTheSeason) {
    const SeasonCase& c = GetParam();
    setSetting("WordModleMaxLv", c.season1);
    setSetting("WordModleMaxLv1", c.season2);

    if (c.playSeason == 0) {
        launch();
    } else {
        startLevel(c.playLevel, c.playSeason);
        waitForGreeting();
        nineteenSorted();
        sortLowest(true);
        ASSERT_TRUE(query().levelPassed());
        const char* key = c.playSeason == 2 ? "WordModleMaxLv1" : "WordModleMaxLv";
        EXPECT_EQ(setting(key), c.stored);

        FinalWin* final = childOfRound<FinalWin>();
        ASSERT_EQ(final != nullptr, c.playLevel == 39);
        if (final != nullptr) {
            // Its close leads to the level map, as a player leaves it.
            closeFinal(final);
            ASSERT_NE(map(), nullptr);
        }
    }

    openMap(c.view);
    // 40 unlocks no more than 39 and is no damage.
    const int reached = std::min(setting(c.view == 2 ? "WordModleMaxLv1" : "WordModleMaxLv"), 39);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Lv_SmJudge[i], i <= reached ? 1 : 0) << "level " << i;
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(Lv_BigJudge[g], SelectLvWin::JudgeSmLv(g) <= reached ? 1 : 0) << "group " << g;
    EXPECT_FALSE(logged("holds 40"));
    if (c.view == 1) {
        EXPECT_TRUE(
            shows(map()->secondSeasonButton(), c.seasonTwoOpens ? "second.png" : "second2.png"));
    }

    tapAndFrame(map()->trophy(0));
    FinalWin* final = find<FinalWin>();
    ASSERT_EQ(final != nullptr, c.trophyOpens);
    if (final != nullptr) {
        closeFinal(final);
        ASSERT_EQ(find<FinalWin>(), nullptr);
    }

    if (c.view == 1) {
        tapAndFrame(map()->secondSeasonButton());
        EXPECT_EQ(smallLevelScene::m_seasonV == 2, c.seasonTwoOpens);
        EXPECT_EQ(byTag(smallLevelScene::kNoticeTag) != nullptr, !c.seasonTwoOpens);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeasonComplete,
    ::testing::Values(
        // Season 1: the 39th level leaves season 2 locked and the trophy shut.
        SeasonCase{"s1_pass39th", 38, 0, 1, 38, 39, 1, false, false},
        // The 40th stores 40: the final window, season 2 open, the trophy open.
        SeasonCase{"s1_pass40th", 39, 0, 1, 39, 40, 1, true, true},
        SeasonCase{"s1_pass40th_again", 40, 0, 1, 39, 40, 1, true, true},
        // An earlier build stored 39 for the 40th: a player who went on into
        // season 2 keeps it open, with the trophy; one who did not plays level
        // 40 once more (it stays unlocked).
        SeasonCase{"s1_old39_season2_started", 39, 3, 0, 0, 0, 1, true, true},
        SeasonCase{"s1_old39_season2_not_started", 39, 0, 0, 0, 0, 1, false, false},
        // Season 2's trophy the same way.
        SeasonCase{"s2_pass39th", 40, 38, 2, 38, 39, 2, true, false},
        SeasonCase{"s2_pass40th", 40, 39, 2, 39, 40, 2, true, true},
        SeasonCase{"s2_old39", 40, 39, 0, 0, 0, 2, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
