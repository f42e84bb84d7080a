#include "engine/Menu.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return makeRef<Menu>();
}

RefPtr<Menu> Menu::create(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> m = create();
    if (!m) return nullptr;
    for (const auto& i : items)
        if (i) m->addChild(i);
    return m;
}

RefPtr<Menu> Menu::create(std::initializer_list<RefPtr<MenuItem>> items) {
    return create(std::vector<RefPtr<MenuItem>>(items));
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::setEnabled(bool on) {
    enabled_ = on;
    if (!on) untrack();
}

bool Menu::visibleUpTheChain() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Menu::takesTouches() const {
    return enabled_ && isRunning() && visibleUpTheChain();
}

MenuItem* Menu::itemAt(const Point& world) const {
    if (!takesTouches()) return nullptr;
    const auto& children = getChildren();
    // Topmost first: the last drawn item wins where items overlap. The test
    // is made in the item's own space, so a zero scale anywhere above it
    // means no hit (not a hit everywhere).
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(world)) return item;
    }
    return nullptr;
}

void Menu::untrack() {
    if (tracked_) tracked_->unselected();
    tracked_ = nullptr;
    tracking_ = false;
}

bool Menu::onTouchBegan(Touch& touch) {
    if (tracking_ || !takesTouches()) return false;
    MenuItem* item = itemAt(touch.getLocation());
    if (!item) return false;
    tracking_ = true;
    tracked_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch& touch) {
    if (!tracking_) return;
    MenuItem* item = itemAt(touch.getLocation());
    if (item == tracked_.get()) return;
    if (tracked_) tracked_->unselected();
    tracked_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch& touch) {
    if (!tracking_) return;
    RefPtr<Menu> self(this);  // an item's callback may remove this menu
    MenuItem* item = itemAt(touch.getLocation());
    RefPtr<MenuItem> chosen(item == tracked_.get() ? item : nullptr);
    untrack();
    if (chosen) chosen->activate();  // itemAt found none if the menu went away
}

void Menu::onTouchCancelled(Touch&) {
    untrack();
}

void Menu::onExit() {
    untrack();
    Layer::onExit();
}

}  // namespace engine
