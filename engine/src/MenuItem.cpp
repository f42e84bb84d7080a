/*
 * Menu entries that show their state through child nodes and run a callback when activated. The
 * sprite item keeps up to three images as children and makes one of them visible; the toggle keeps
 * a list of items but has only the selected one as its child. State changes go to the base class
 * first and are then passed on to the images or sub-items.
 */
#include "engine/MenuItem.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> self(this);  // the callback may remove the item or its menu
    // Run from a copy, since the callback may set another callback on this item, which would
    // destroy the function while it runs.
    Callback cb = callback_;
    cb(this);
}

// ---- MenuItemSprite ----

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> pressed,
                                              Callback cb) {
    return create(std::move(normal), std::move(pressed), nullptr, std::move(cb));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> pressed,
                                              RefPtr<Node> disabled, Callback cb) {
    if (!normal) return nullptr;
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    item->setContentSize(normal->getContentSize());
    item->normal_ = std::move(normal);
    item->pressed_ = std::move(pressed);
    item->disabled_ = std::move(disabled);
    // Each image is both a member and a child: the member picks it by state, the child link draws
    // it.
    item->place(item->normal_);
    item->place(item->pressed_);
    item->place(item->disabled_);
    item->setCallback(std::move(cb));
    item->updateImages();
    return item;
}

void MenuItemSprite::place(const RefPtr<Node>& image) {
    if (!image) return;
    // addChild() refuses a node that has a parent. Passing false keeps the image's actions and
    // timers.
    if (image->getParent()) image->removeFromParent(false);
    image->setAnchorPoint(Point());
    image->setPosition(0.f, 0.f);
    addChild(image);
}

// A missing pressed or disabled image falls back to the normal one, and a disabled item does not
// show as pressed. Pointers are compared, so one node used for two states stays visible in both.
void MenuItemSprite::updateImages() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    else if (enabled_ && selected_ && pressed_)
        shown = pressed_.get();
    for (Node* n : {normal_.get(), pressed_.get(), disabled_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImages();
}

void MenuItemSprite::setOpacity(std::uint8_t o) {
    MenuItem::setOpacity(o);
    for (Node* n : {normal_.get(), pressed_.get(), disabled_.get()})
        if (n) n->setOpacity(o);
}

// ---- MenuItemToggle ----

RefPtr<MenuItemToggle> MenuItemToggle::create(Callback cb, std::vector<RefPtr<MenuItem>> items) {
    RefPtr<MenuItemToggle> t(new MenuItemToggle());
    t->setCallback(std::move(cb));
    for (auto& i : items) t->addSubItem(std::move(i));
    return t;
}

void MenuItemToggle::setToggleCallback(std::function<void(MenuItemToggle*)> cb) {
    // Wrapping an empty function would give a callback that is not empty itself and throws when
    // called.
    if (!cb) {
        setCallback({});
        return;
    }
    // Only a toggle's activate() runs this callback, with the toggle itself.
    setCallback([cb = std::move(cb)](MenuItem* self) { cb(static_cast<MenuItemToggle*>(self)); });
}

void MenuItemToggle::addSubItem(RefPtr<MenuItem> item) {
    if (!item) return;
    if (item->getParent()) item->removeFromParent(false);
    items_.push_back(std::move(item));
    // The first item added becomes the selected one, which also gives the toggle its size.
    if (index_ < 0) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    // The parent is checked too, so a selected item that was taken out of the toggle is put back.
    if (index == index_ && getSelectedItem() && getSelectedItem()->getParent() == this) return;
    if (MenuItem* old = getSelectedItem())
        if (old->getParent() == this) removeChild(old, false);
    index_ = index;
    const RefPtr<MenuItem>& item = items_[std::size_t(index)];
    const Size s = item->getContentSize();
    setContentSize(s);
    // The centre is the right spot because a MenuItem has its anchor at (0.5, 0.5).
    item->setPosition(s.width / 2, s.height / 2);  // fills the toggle
    addChild(item);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    if (index_ < 0 || index_ >= int(items_.size())) return nullptr;
    return items_[std::size_t(index_)].get();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    RefPtr<MenuItemToggle> self(this);
    // Moves on before the callback runs, so the callback sees the new choice; with three items,
    // index 2 wraps to 0. Menu calls unselected() before activate(), so the highlight comes off
    // the old item first.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % int(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Hidden items are told as well, so each has the right state when its turn comes.
    for (auto& i : items_) i->setEnabled(on);
}

void MenuItemToggle::setOpacity(std::uint8_t o) {
    MenuItem::setOpacity(o);
    for (auto& i : items_) i->setOpacity(o);
}

}  // namespace engine
