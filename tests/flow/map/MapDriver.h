#pragma once
// The level map in the game's own words: open it with stored progress, tap a
// group, a level, the trophy, a season button, read what it shows.

#include "FlowTest.h"
#include "map/SelectLvWin.h"
#include "map/smallLevelScene.h"
#include "shared/UserInfo.h"
#include "shell/ProcessRecords.h"
#include "windows/FinalWin.h"
#include "windows/PauseInterface.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>
#include <string>

namespace flow {

class MapTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The class-wide flags and tables outlive a scene; every test starts
        // from a fresh process's values, on the front screens.
        ProcessRecords::reset();
        userInfo.screenState = 4;
    }

    // Launches with the reached levels of both seasons stored, then shows the map.
    void openMap(int season1 = 0, int season2 = 0) {
        setSetting("WordModleMaxLv", season1);
        setSetting("WordModleMaxLv1", season2);
        launch();
        engine::Director::getInstance().replaceScene(smallLevelScene::scene());
        settle();
        ASSERT_NE(map(), nullptr);
    }

    smallLevelScene* map() const { return screen<smallLevelScene>(); }
    SelectLvWin* selection() const { return dynamic_cast<SelectLvWin*>(byTag(444)); }
    FinalWin* finalWin() const { return dynamic_cast<FinalWin*>(byTag(787)); }
    engine::Node* notice() const { return byTag(178); }

    void tapGroup(int g) {
        tapNode(map()->bigLight(g));
        frames(1);
    }
    void tapTrophy() {
        tapNode(map()->trophy(0));
        frames(1);
    }
    void tapSecondSeason() {
        tapNode(map()->secondSeasonButton());
        frames(1);
    }
    void tapFirstSeason() {
        tapNode(map()->firstSeasonButton());
        frames(1);
    }
    void tapLevel(int m) {
        ASSERT_NE(selection(), nullptr);
        tapNode(selection()->buttons()[m]);
        frames(1);
    }
    // The close button of a menu-held window (the notice, the final window).
    void tapOnlyItemOf(int menuTag) {
        engine::Node* menu = byTag(menuTag);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getChildrenCount(), 1);
        tapNode(menu->getChildren()[0].get());
        frames(1);
    }

    bool menuEnabled(int tag) const {
        auto* menu = dynamic_cast<engine::Menu*>(byTag(tag));
        return menu != nullptr && menu->isEnabled();
    }
    bool mapMenusEnabled() const { return menuEnabled(77) && menuEnabled(177); }

    // Whether a sprite (or a button's normal image) shows the picture `file`.
    static bool shows(const engine::Node* node, const std::string& file) {
        if (auto* item = dynamic_cast<const engine::MenuItemSprite*>(node))
            node = item->getNormalImage();
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        return sprite != nullptr && sprite->getTexture() != nullptr &&
               sprite->getTexture() == engine::TextureCache::getInstance().addImage(file).get();
    }
};

}  // namespace flow
