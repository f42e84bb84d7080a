#pragma once
// The level map: a tower of eight level groups per season, a trophy on top.
// Lit groups follow the stored reached level of the season ("WordModleMaxLv",
// "WordModleMaxLv1"); tapping one opens the level selection window. Windows
// over the map never call it: they post requests in m_wincontrl (MapFlags), which
// WinShow carries out once a frame.

#include "shared/MapFlags.h"
#include "shared/Seasons.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <array>

class smallLevelScene : public engine::Layer, public MapFlags {
  public:
    static constexpr int kGroups = Seasons::kGroups;
    static constexpr int kLevels = Seasons::kLevels;
    // Tags of the map's children that other screens rely on.
    static constexpr int kCloseMenuTag = 77;
    static constexpr int kSeasonMenuTag = 177;
    static constexpr int kNoticeTag = 178;
    static constexpr int kNoticeMenuTag = 179;
    static constexpr int kSelectWinTag = 444;
    static constexpr int kFinalWinTag = 787;

    // A new scene holding one new smallLevelScene layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<smallLevelScene> create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Recomputes the unlock tables from the current season's reached level; returns it.
    int JudgeLV();
    // Lights the unlocked groups and stands the figure on the highest one.
    void PicShow();
    // (Re)builds the season menu; only the other season's button shows.
    void SeasonSpriteInit();
    void FirstSeason();
    // Season 2 when season 1 is complete, otherwise the second-season notice.
    void SecondSeason();
    void PromptClose();
    // Back to the main menu.
    void RestartBegin();
    // Once a frame: removes the window m_wincontrl asks for and gives the map back.
    void WinShow(float dt);

    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onBackKey() override;

    // The reached level stored under `key`, read as the nearest value in
    // 0..39: a damaged value must neither lock every level nor unlock more
    // levels than the season has. Passing a season's last level stores 40,
    // which unlocks no more than 39 does.
    static int readReachedLevel(const char* key);
    // Whether the 40th level of season 1 or 2 has been passed: the stored
    // value itself, unclamped, is 40 or more. Season 1 also counts as complete
    // at 39 once a season-2 level is passed: an earlier build stored 39 for the
    // last level and let such a player into season 2 already.
    static bool seasonComplete(int season);

    engine::Sprite* trophy(int g) const { return m_trophies[g]; }
    engine::Sprite* figure(int g) const { return m_figures[g]; }
    engine::Sprite* bigLight(int g) const { return m_bigLights[g]; }
    engine::Sprite* smallLight(int g) const { return m_smallLights[g]; }
    engine::MenuItemSprite* secondSeasonButton() const { return m_secondBtn; }
    engine::MenuItemSprite* firstSeasonButton() const { return m_firstBtn; }
    // The name of the season shown, at the top left: season 1's or season 2's.
    engine::Sprite* seasonTitle(int season) const {
        return m_seasonTitles[season == Seasons::kSeason2 ? 1 : 0];
    }

  private:
    void buildScreen();
    void setMenusEnabled(bool on);

    // Children of this layer, held by it.
    std::array<engine::Sprite*, kGroups> m_trophies{};
    std::array<engine::Sprite*, kGroups> m_figures{};
    std::array<engine::Sprite*, kGroups> m_bigLights{};
    std::array<engine::Sprite*, kGroups> m_smallLights{};
    engine::MenuItemSprite* m_secondBtn = nullptr;
    engine::MenuItemSprite* m_firstBtn = nullptr;
    std::array<engine::Sprite*, 2> m_seasonTitles{};
};
