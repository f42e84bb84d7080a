#pragma once
// The items of a Menu. An item is centred on its position; its content size is
// its normal image's. The images sit at the item's lower-left corner, so a
// pressed image scaled by 1.1 grows up and to the right. The Menu calls
// selected() while the finger tracks the item, unselected() when it leaves or
// ends, and activate() when the touch ends on the item. The callback receives
// the item itself, so it needs to capture no pointer to it. An item's opacity
// is passed on to its images (and a toggle's to its sub-items), so a button
// fades with a FadeTo on the item.

#include "engine/Node.h"

#include <functional>
#include <vector>

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // Runs the callback when the item is enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The item's area in its menu's space (edges included by Rect tests).
    Rect rect() const { return getBoundingBox(); }

    MenuItem();

  protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item shown by images: normal, pressed (shown while selected) and,
// optionally, disabled. Null when there is no normal image.
class MenuItemSprite : public MenuItem {
  public:
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> pressed,
                                         Callback cb = {});
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> pressed,
                                         RefPtr<Node> disabled, Callback cb);
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(std::uint8_t o) override;
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return pressed_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

  private:
    void place(const RefPtr<Node>& image);
    void updateImages();
    RefPtr<Node> normal_, pressed_, disabled_;
};

// Cycles through sub-items; activating shows the next one, then runs the
// callback, so the callback reads the new index.
class MenuItemToggle : public MenuItem {
  public:
    static RefPtr<MenuItemToggle> create(Callback cb, std::vector<RefPtr<MenuItem>> items);
    // A callback that receives the toggle as what it is, to read its index.
    void setToggleCallback(std::function<void(MenuItemToggle*)> cb);
    void addSubItem(RefPtr<MenuItem> item);
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(std::uint8_t o) override;

  private:
    std::vector<RefPtr<MenuItem>> items_;
    int index_ = -1;
};

}  // namespace engine
