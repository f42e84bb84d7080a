/*
 * Presses menu buttons with simulated touches and checks which callbacks run. A menu claims a
 * touch that begins on a usable item, moves the selection as the finger moves, and activates the
 * item under the finger when the touch ends. Most tests send touches through the engine's
 * dispatch, while the claim test and the dialog call the menu's touch handlers themselves. Results
 * are read from counters and lists that the callbacks fill, and from the items' selected state and
 * visible images.
 */
#include "engine/Menu.h"

#include "EngineTestUtil.h"

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {
RefPtr<Sprite> block(int w, int h) {
    return Sprite::createWithTexture(Texture::createSolid(w, h, Color4B{}));
}
}  // namespace

// Gives each test a running scene, which matters because a menu that is not running claims no
// touch.
class MenuTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // A 100 x 50 button centred on (cx, cy) whose pressed image is scaled by 1.1.
    RefPtr<MenuItemSprite> button(float cx, float cy, int* hits) {
        auto pressed = block(100, 50);
        pressed->setScale(1.1f);
        // The callback keeps the caller's pointer, so the counter must outlive the button.
        auto item = MenuItemSprite::create(block(100, 50), pressed, [hits](MenuItem*) { ++*hits; });
        item->setPosition(cx, cy);
        return item;
    }
    // A menu of one button at (200, 300), inside a plain node on the scene.
    struct Held {
        // The holder gives the cases an ancestor to hide, scale or detach. These references keep
        // all three nodes alive once the holder is off the scene, so the menu can still be sent a
        // touch then.
        RefPtr<Node> holder;
        RefPtr<MenuItemSprite> item;
        RefPtr<Menu> menu;
    };
    Held heldMenu(int* hits) {
        // The menu starts as null because it is built from the item just made.
        Held h{Node::create(), button(200, 300, hits), nullptr};
        h.menu = Menu::create({h.item});
        h.holder->addChild(h.menu);
        scene->addChild(h.holder);
        return h;
    }
    RefPtr<Scene> scene;
};

TEST_F(MenuTest, ClaimsOnlyWhenEnabledVisibleRunningAndOnAnEnabledItem) {
    struct Case {
        const char* name;
        std::function<void(Node& holder, Menu& menu, MenuItem& item)> setUp;
        Point at;
        bool claims;
    };
    // A 100 x 50 button centred on (200, 300) spans x 150 to 250 and y 275 to 325. The corner
    // (250, 325) therefore still counts as on it, and x = 251 is just outside.
    const Case cases[] = {
        {"on the item", [](Node&, Menu&, MenuItem&) {}, {200, 300}, true},
        {"on the item's edge", [](Node&, Menu&, MenuItem&) {}, {250, 325}, true},
        {"beside the item", [](Node&, Menu&, MenuItem&) {}, {251, 300}, false},
        {"menu disabled",
         [](Node&, Menu& m, MenuItem&) { m.setEnabled(false); },
         {200, 300},
         false},
        {"item disabled",
         [](Node&, Menu&, MenuItem& i) { i.setEnabled(false); },
         {200, 300},
         false},
        {"item hidden", [](Node&, Menu&, MenuItem& i) { i.setVisible(false); }, {200, 300}, false},
        {"menu hidden", [](Node&, Menu& m, MenuItem&) { m.setVisible(false); }, {200, 300}, false},
        {"ancestor hidden",
         [](Node& h, Menu&, MenuItem&) { h.setVisible(false); },
         {200, 300},
         false},
        {"not running",
         [](Node& h, Menu&, MenuItem&) { h.removeFromParent(false); },
         {200, 300},
         false},
        {"invisible menu scaled to 0",
         [](Node&, Menu& m, MenuItem&) {
             // Two reasons to refuse at once. A scale of 0 also has no inverse transform, so the
             // touch point can't be mapped into the menu's space.
             m.setVisible(false);
             m.setScale(0.f);
         },
         {200, 300},
         false},
        {"menu scaled to 0", [](Node&, Menu& m, MenuItem&) { m.setScale(0.f); }, {200, 300}, false},
        {"ancestor scaled to 0",
         [](Node& h, Menu&, MenuItem&) { h.setScale(0.f); },
         {200, 300},
         false},
        {"item scaled to 0, at its centre",
         [](Node&, Menu&, MenuItem& i) { i.setScale(0.f); },
         {200, 300},
         false},
    };
    for (const Case& c : cases) {
        int hits = 0;
        const Held h = heldMenu(&hits);
        Node* holder = h.holder.get();
        MenuItemSprite* item = h.item.get();
        Menu* menu = h.menu.get();
        c.setUp(*holder, *menu, *item);
        // The touch is made by hand and given straight to the menu, so the value onTouchBegan
        // returns can be checked.
        Touch t;
        t.begin(0, c.at);
        EXPECT_EQ(menu->onTouchBegan(t), c.claims) << c.name;
        // The end is sent even when nothing was claimed; with no tracked item it must activate
        // nothing.
        menu->onTouchEnded(t);
        EXPECT_EQ(hits, c.claims ? 1 : 0) << c.name;
        // Each case puts its button at the same spot, so the old one has to go first. In the "not
        // running" case the holder has no parent by now, and removing it again must do no harm.
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, TrackedItemShowsPressedImageAndMovingOffCancelsActivation) {
    int hits = 0;
    auto item = button(200, 300, &hits);
    scene->addChild(Menu::create({item}));
    down(200, 300);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    move(400, 300);  // off the item
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    up(400, 300);
    EXPECT_EQ(hits, 0);
    // The end alone off the item, with no move before it: not activated either.
    down(200, 300);
    up(400, 300);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(item->isSelected());
    // Off and back on again before the end: activated.
    down(200, 300);
    move(400, 300);
    // (210, 310) is within the button again, so the touch that left it picks it up once more.
    move(210, 310);
    up(210, 310);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(item->isSelected());
}

// The menu, not the item, holds the touch. Sliding from the button spanning x 50 to 150 to the one
// spanning 250 to 350 therefore moves the selection along, and the item where the touch began gets
// no call.
TEST_F(MenuTest, MovingFromOneItemToAnotherActivatesTheOneUnderTheFinger) {
    int a = 0, b = 0;
    auto ia = button(100, 100, &a);
    auto ib = button(300, 100, &b);
    scene->addChild(Menu::create({ia, ib}));
    down(100, 100);
    move(300, 100);
    EXPECT_FALSE(ia->isSelected());
    EXPECT_TRUE(ib->isSelected());
    up(300, 100);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(MenuTest, MenuSwallowsAheadOfTheLayerBelow) {
    class Below : public Layer {
      public:
        bool onTouchBegan(Touch&) override { return ++began, true; }
        int began = 0;
    };
    auto below = makeRef<Below>();
    below->setTouchEnabled(true);
    scene->addChild(below);
    int hits = 0;
    // The menu is a child of the very layer it has to beat. That layer claims whatever reaches it,
    // so its count shows which touches the menu let through.
    below->addChild(Menu::create({button(200, 300, &hits)}), 1);
    tap(200, 300);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(below->began, 0);
    tap(500, 900);  // no item there: the menu lets it through
    EXPECT_EQ(below->began, 1);
}

// The pressed image grows from the corner and not about the centre: 100 x 1.1 = 110 wide from x =
// 150, where a centred one would start at 145.
TEST_F(MenuTest, PressedImageSitsAtTheItemsLowerLeftCorner) {
    int hits = 0;
    auto item = button(200, 300, &hits);
    item->selected();
    enginetest::RecordingRenderer r;
    item->visit(r, AffineTransform());
    ASSERT_EQ(r.draws.size(), 1u);
    const Rect world = r.draws[0].world();
    EXPECT_NEAR(world.getMinX(), 150.f, 1e-3);  // the item's lower-left corner
    EXPECT_NEAR(world.getMinY(), 275.f, 1e-3);
    EXPECT_NEAR(world.size.width, 110.f, 1e-3);  // grows up and to the right
    EXPECT_NEAR(world.size.height, 55.f, 1e-3);
    // The larger pressed image leaves the item's own size as it was.
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
}

TEST_F(MenuTest, ToggleSwitchesItsShownItemBeforeItsCallback) {
    std::vector<int> seen;
    auto on = MenuItemSprite::create(block(60, 60), block(60, 60));
    auto off = MenuItemSprite::create(block(60, 60), block(60, 60));
    auto toggle = MenuItemToggle::create(
        [&](MenuItem* m) { seen.push_back(static_cast<MenuItemToggle*>(m)->getSelectedIndex()); },
        {on, off});
    toggle->setPosition(100, 100);
    scene->addChild(Menu::create({toggle}));
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
    tap(100, 100);
    tap(100, 100);
    tap(100, 100);
    // The index starts at 0 and moves on before each call, so three taps report 1, then 0 after
    // wrapping round, then 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), off.get());
    // Just the shown item is a child of the toggle; switching detaches the other, which then has
    // no parent.
    EXPECT_EQ(off->getParent(), toggle.get());
    EXPECT_EQ(on->getParent(), nullptr);
    toggle->setSelectedIndex(0);  // set by hand: no callback
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
}

TEST_F(MenuTest, ADialogAheadOfTheMenusFeedsThemByHand) {
    // A dialog claims every touch at -150 and hands it to its two menus.
    class Dialog : public Layer {
      public:
        RefPtr<Menu> yes, no;
        // Each flag notes whether its menu claimed the current touch, since moves and the end may
        // go only to a menu that did.
        bool yesTracks = false, noTracks = false;
        bool onTouchBegan(Touch& t) override {
            // Both menus are asked for every touch, so neither flag is left over from an earlier
            // one.
            yesTracks = yes->onTouchBegan(t);
            noTracks = no->onTouchBegan(t);
            return true;
        }
        void onTouchMoved(Touch& t) override {
            if (yesTracks) yes->onTouchMoved(t);
            if (noTracks) no->onTouchMoved(t);
        }
        void onTouchEnded(Touch& t) override {
            if (yesTracks) yes->onTouchEnded(t);
            // This call may take the dialog off the scene through the "no" button, and the flags
            // are written after it, so the dialog has to stay alive until this handler returns.
            if (noTracks) no->onTouchEnded(t);
            yesTracks = noTracks = false;
        }
    };
    int yes = 0, under = 0;
    scene->addChild(Menu::create({button(320, 100, &under)}));
    auto dialog = makeRef<Dialog>();
    dialog->setTouchPriority(-150);
    dialog->setTouchEnabled(true);
    dialog->yes = Menu::create({button(435, 538, &yes)});
    // A raw pointer, because a counted one in the callback would make a cycle: the dialog holds
    // the menu, the menu its item, and the item's callback the dialog, so none would be freed.
    Dialog* raw = dialog.get();
    dialog->no = Menu::create({MenuItemSprite::create(
        block(100, 50), block(100, 50), [raw](MenuItem*) { raw->removeFromParent(); })});
    dialog->no->getChildren()[0]->setPosition(200, 538);
    dialog->addChild(dialog->yes, 11);
    dialog->addChild(dialog->no, 11);
    scene->addChild(dialog, 100000);
    // Drops the test's own reference, so that removal from the scene is not masked by one still
    // held here.
    dialog.reset();

    tap(320, 100);  // the button under the dialog hears nothing
    EXPECT_EQ(under, 0);
    down(200, 538);  // on "no", then off it: the dialog stays
    move(600, 1000);
    up(600, 1000);
    // The two children are the menu underneath and the dialog.
    EXPECT_EQ(scene->getChildrenCount(), 2);
    tap(435, 538);
    // One call for one tap: the menu must not hear the touch from the dispatch as well as from the
    // dialog.
    EXPECT_EQ(yes, 1);
    tap(200, 538);  // "no" removes the dialog from inside its own callback
    EXPECT_EQ(scene->getChildrenCount(), 1);
    // The same tap as at the start now gets through, so the removed dialog no longer claims
    // touches.
    tap(320, 100);
    EXPECT_EQ(under, 1);
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledImage) {
    auto item = MenuItemSprite::create(block(10, 10), block(10, 10), block(10, 10), {});
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    // The normal image is required. The pressed one may be null, as the toggle callback test
    // shows.
    EXPECT_EQ(MenuItemSprite::create(nullptr, block(1, 1)), nullptr);
}

TEST_F(MenuTest, AMenuThatGoesAwayWhileTrackedActivatesNothing) {
    struct Case {
        const char* name;
        std::function<void(Node& holder, Menu& menu, MenuItem& item)> change;
    };
    const Case cases[] = {
        {"nothing changes", [](Node&, Menu&, MenuItem&) {}},
        {"menu hidden", [](Node&, Menu& m, MenuItem&) { m.setVisible(false); }},
        {"ancestor hidden", [](Node& h, Menu&, MenuItem&) { h.setVisible(false); }},
        {"menu disabled", [](Node&, Menu& m, MenuItem&) { m.setEnabled(false); }},
        {"item disabled", [](Node&, Menu&, MenuItem& i) { i.setEnabled(false); }},
        {"menu scaled to 0", [](Node&, Menu& m, MenuItem&) { m.setScale(0.f); }},
    };
    for (const Case& c : cases) {
        int hits = 0;
        const Held h = heldMenu(&hits);
        Node* holder = h.holder.get();
        MenuItemSprite* item = h.item.get();
        Menu* menu = h.menu.get();
        down(200, 300);
        // Stops here if the press never took hold, as the checks below would then pass for the
        // wrong reason.
        ASSERT_TRUE(item->isSelected()) << c.name;
        c.change(*holder, *menu, *item);
        up(200, 300);
        // The expected count hangs on the case's name, so renaming that case means changing this
        // string too.
        const bool untouched = std::string(c.name) == "nothing changes";
        EXPECT_EQ(hits, untouched ? 1 : 0) << c.name;
        // The selection is cleared even without an activation; otherwise the button would still
        // look pressed when its menu came back.
        EXPECT_FALSE(item->isSelected()) << c.name;
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, AnItemsOpacityReachesItsImagesSoAButtonCanFade) {
    int hits = 0;
    auto item = button(200, 300, &hits);
    auto on = MenuItemSprite::create(block(10, 10), block(10, 10));
    auto off = MenuItemSprite::create(block(10, 10), block(10, 10));
    auto toggle = MenuItemToggle::create({}, {on, off});
    scene->addChild(Menu::create({item, toggle}));
    item->runAction(FadeOut::create(0.5f));
    // Fifteen frames are half of the 0.5 second fade, so the opacity is near 255 / 2, about 128.
    // Both images are checked, including the pressed one, which is hidden at this point.
    frames(15);
    for (Node* image : {item->getNormalImage(), item->getSelectedImage()})
        EXPECT_NEAR(image->getOpacity(), 128, 1);
    frames(15);
    EXPECT_EQ(item->getOpacity(), 0);
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 0);
    toggle->setOpacity(100);
    // The item not shown has no parent, so the toggle must pass its opacity to all its items and
    // not just to its child. Otherwise a switch would bring up an item at full opacity.
    for (MenuItemSprite* sub : {on.get(), off.get()}) {
        EXPECT_EQ(sub->getOpacity(), 100);
        EXPECT_EQ(sub->getNormalImage()->getOpacity(), 100);
    }
}

TEST_F(MenuTest, AToggleCallbackReceivesTheToggle) {
    std::vector<int> indices;
    auto toggle = MenuItemToggle::create({}, {MenuItemSprite::create(block(100, 50), nullptr),
                                              MenuItemSprite::create(block(100, 50), nullptr)});
    // This callback is given the toggle with its own type, so it needs no cast, unlike the one
    // passed to create in the earlier toggle test. It too runs after the switch, so the first tap
    // reports 1.
    toggle->setToggleCallback([&](MenuItemToggle* t) { indices.push_back(t->getSelectedIndex()); });
    toggle->setPosition(200, 300);
    scene->addChild(Menu::create({toggle}));
    tap(200, 300);
    tap(200, 300);
    EXPECT_EQ(indices, (std::vector<int>{1, 0}));
}
