// The focus ring: which targets it has, where the keys move it, and that its
// press is a tap at the target's centre through the touch dispatch.

#include "engine/KeyFocus.h"

#include "EngineTestUtil.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

RefPtr<Sprite> block(int w, int h) {
    return Sprite::createWithTexture(Texture::createSolid(w, h, Color4B{}));
}

// Hears every touch that the buttons above it leave.
struct Floor : Layer {
    std::vector<Point> taps;
    bool onTouchBegan(Touch& t) override {
        taps.push_back(t.getLocation());
        return true;
    }
};

class KeyFocusTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        floor = makeRef<Floor>();
        floor->setTouchPriority(10);
        floor->setTouchEnabled(true);
        scene->addChild(floor);
    }
    // A 100 x 50 button centred on (x, y) that notes its name when pressed.
    RefPtr<MenuItemSprite> button(const std::string& name, float x, float y) {
        auto item = MenuItemSprite::create(block(100, 50), block(100, 50),
                                           [this, name](MenuItem*) { pressed.push_back(name); });
        item->setPosition(x, y);
        return item;
    }
    Node* focused() {
        return director().getKeyFocus().focused(*scene, director().getTopmostWindow());
    }
    std::string focusedName() {
        Node* n = focused();
        for (const auto& [name, node] : names)
            if (node == n) return name;
        return n ? "?" : "none";
    }
    void key(KeyCode k) { director().handleKey(k); }
    RefPtr<Menu> menuOf(std::initializer_list<const char*> which, std::vector<Point> at) {
        std::vector<RefPtr<MenuItem>> items;
        std::size_t i = 0;
        for (const char* name : which) {
            auto item = button(name, at[i].x, at[i].y);
            names.emplace_back(name, item.get());
            items.push_back(item);
            ++i;
        }
        auto menu = Menu::create(items);
        menu->setPosition(0, 0);
        return menu;
    }

    RefPtr<Scene> scene;
    RefPtr<Floor> floor;
    std::vector<std::string> pressed;
    std::vector<std::pair<std::string, Node*>> names;
};

// Two rows of buttons and a marked picture: Tab reads them row by row,
// arrows go to the nearest one that way, and the first key only shows the
// ring. Hidden and disabled buttons are passed over.
TEST_F(KeyFocusTest, KeysMoveTheRingInReadingOrderAndByDirection) {
    auto menu = menuOf({"b", "a", "c", "hidden", "off"},
                       {{400, 800}, {150, 820}, {300, 400}, {500, 400}, {150, 400}});
    menu->getChildren()[3]->setVisible(false);
    static_cast<MenuItem*>(menu->getChildren()[4].get())->setEnabled(false);
    scene->addChild(menu, 1);
    auto picture = block(80, 80);
    picture->setPosition(560, 420);
    picture->setFocusTarget(true);
    names.emplace_back("picture", picture.get());
    scene->addChild(picture, 1);

    EXPECT_EQ(focusedName(), "a") << "no start named: the first in reading order";
    EXPECT_FALSE(director().getKeyFocus().isShown());
    const struct {
        KeyCode key;
        const char* then;
    } steps[] = {
        {KeyCode::Tab, "a"},  // shows the ring, moves nothing
        {KeyCode::Tab, "b"},
        {KeyCode::Tab, "c"},
        {KeyCode::Tab, "picture"},
        {KeyCode::Tab, "a"},
        {KeyCode::BackTab, "picture"},
        {KeyCode::Left, "c"},  // the nearest on the left, the height counting double
        {KeyCode::Left, "c"},  // "a" lies too far up to be on the left
        {KeyCode::Up, "b"},
        {KeyCode::Left, "a"},
        {KeyCode::Down, "c"},
        {KeyCode::Right, "picture"},
    };
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(focusedName(), s.then) << "after " << keyName(s.key);
    }
    EXPECT_TRUE(director().getKeyFocus().isShown());
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(floor->taps.empty());
}

// Enter and Space press by a tap at the centre; a focus key presses its
// target; a marked picture's tap reaches whatever takes touches there. A
// finger's touch hides the ring.
TEST_F(KeyFocusTest, PressesAreTapsAtTheCentre) {
    auto menu = menuOf({"left", "right"}, {{200, 300}, {440, 300}});
    menu->getChildren()[1]->setFocusStart(true);
    menu->getChildren()[0]->setFocusKey(KeyCode::M);
    scene->addChild(menu, 1);
    auto picture = block(60, 40);
    picture->setPosition(320, 900);
    picture->setFocusTarget(true);
    scene->addChild(picture, 1);

    key(KeyCode::Enter);
    key(KeyCode::M);
    EXPECT_EQ(pressed, (std::vector<std::string>{"right", "left"}));
    key(KeyCode::Up);
    key(KeyCode::Space);
    ASSERT_EQ(floor->taps.size(), 1u) << "the picture's tap went to the layer beneath it";
    EXPECT_NEAR(floor->taps[0].x, 320.f, 0.01f);
    EXPECT_NEAR(floor->taps[0].y, 900.f, 0.01f);
    EXPECT_TRUE(director().getKeyFocus().isShown());
    tap(10, 10);
    EXPECT_FALSE(director().getKeyFocus().isShown());
    EXPECT_EQ(floor->taps.size(), 2u);
}

// The ring serves the topmost window alone; without a window, a screen with
// a layer that takes the keyboard keeps its keys and has no ring.
TEST_F(KeyFocusTest, TheTopmostWindowHasTheRingAndAKeyboardScreenHasNone) {
    scene->addChild(menuOf({"under"}, {{320, 200}}), 1);
    auto window = Layer::create();
    window->setWindow(true);
    window->addChild(menuOf({"yes", "no"}, {{440, 568}, {200, 568}}));
    window->getChildren()[0]->getChildren()[1]->setFocusStart(true);
    scene->addChild(window, 100);
    EXPECT_EQ(focusedName(), "no");
    key(KeyCode::Down);
    key(KeyCode::Down);
    EXPECT_EQ(focusedName(), "no") << "the button under the window is out of reach";
    key(KeyCode::Right);
    EXPECT_EQ(focusedName(), "yes");

    window->setVisible(false);
    EXPECT_EQ(focusedName(), "under");

    struct Keys : Layer {
        std::vector<KeyCode> heard;
        void onKeyDown(KeyCode k) override { heard.push_back(k); }
    };
    auto player = makeRef<Keys>();
    player->setKeyboardEnabled(true);
    scene->addChild(player);
    EXPECT_EQ(focused(), nullptr);
    key(KeyCode::Enter);
    key(KeyCode::Left);
    EXPECT_EQ(player->heard, (std::vector<KeyCode>{KeyCode::Enter, KeyCode::Left}));
    EXPECT_TRUE(pressed.empty());

    window->setVisible(true);  // back at its start
    key(KeyCode::Enter);
    EXPECT_EQ(pressed, (std::vector<std::string>{"no"}));
    EXPECT_EQ(player->heard.size(), 2u) << "the window's keys are the ring's";
}

}  // namespace
