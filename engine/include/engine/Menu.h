#pragma once
// A layer of MenuItems, a touch handler at priority -128 that swallows what it
// claims. It claims a touch only when it is enabled and running, it and every
// ancestor are visible, and an enabled, visible item is under the finger. The
// tracked item shows its pressed image; when the touch ends the item under the
// finger is activated (none when the finger moved off it). A menu that has
// been disabled or hidden (itself or an ancestor) while the touch was tracked
// activates nothing, and an item that is, or sits in, something scaled to 0
// is under no finger. The touch hooks are public so a dialog can feed a menu
// by hand.

#include "engine/Layer.h"
#include "engine/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Menu : public Layer {
  public:
    static constexpr int kHandlerPriority = -128;

    static RefPtr<Menu> create();
    static RefPtr<Menu> create(const std::vector<RefPtr<MenuItem>>& items);
    static RefPtr<Menu> create(std::initializer_list<RefPtr<MenuItem>> items);
    bool init() override;
    void addItem(const RefPtr<MenuItem>& item) { addChild(item); }

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    MenuItem* getTrackedItem() const { return tracked_.get(); }

    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;
    void onExit() override;

  private:
    MenuItem* itemAt(const Point& world) const;
    bool visibleUpTheChain() const;
    bool takesTouches() const;
    void untrack();
    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> tracked_;  // held: a callback may take the item out of the menu
};

}  // namespace engine
