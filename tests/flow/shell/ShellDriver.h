#pragma once
// Words for the front screens' flow tests: the logo's layers, the main menu's
// buttons, the exit dialog, and the profile as a fresh Player reads it back.

#include "BuildSettings.h"
#include "FlowTest.h"
#include "profile/Player.h"
#include "shell/FirstInerface.h"
#include "shell/LOGO.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"

#include <memory>
#include <string>

namespace flow {

class ShellFlowTest : public FlowTest {
  protected:
    // Frames from entering the logo until it asks for the main menu.
    static constexpr int kLogoFrames = 91;

    // Launches and waits through the logo until the main menu runs.
    void launchToMenu() {
        launch();
        frames(kLogoFrames);
        settle();
        ASSERT_NE(screen<FirstInerface>(), nullptr);
    }

    // The main menu's buttons in their menu's order.
    enum MenuButton { kStar = 0, kShop = 1, kSound = 2, kHelp = 3 };
    engine::Menu* menuOfMenu() const {
        FirstInerface* menu = screen<FirstInerface>();
        return menu ? dynamic_cast<engine::Menu*>(menu->getChildByTag(FirstInerface::kMenuTag))
                    : nullptr;
    }
    engine::MenuItem* menuButton(MenuButton which) const {
        engine::Menu* menu = menuOfMenu();
        if (menu == nullptr || menu->getChildrenCount() <= which) return nullptr;
        return dynamic_cast<engine::MenuItem*>(menu->getChildren()[which].get());
    }
    void tapMenu(MenuButton which) { tapNode(menuButton(which)); }

    // The sprite-frame item of a one-button menu, found by its position in
    // the parent's children.
    static engine::MenuItem* onlyItem(engine::Node* menu) {
        if (menu == nullptr || menu->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<engine::MenuItem*>(menu->getChildren()[0].get());
    }

    // The profile as the next launch will read it: stop the game first.
    std::unique_ptr<Player> readProfile() {
        const std::string key = profileKey();
        return std::make_unique<Player>(reinterpret_cast<const unsigned char*>(key.data()),
                                        static_cast<unsigned>(key.size()));
    }
    static std::string profileKey() {
        return std::string(buildsettings::kProfileKey, sizeof(buildsettings::kProfileKey));
    }

    int linesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace flow
