#pragma once
// The game's usual button: a menu item whose pressed image is a second copy of
// its picture scaled by 1.1. The copy is not re-centred, so it grows up and to
// the right from the item's lower-left corner. A missing picture gives the
// engine's log line and an empty item of size 0, so the screen still builds.

#include "engine/MenuItem.h"

#include <string>

class ScaledButton {
  public:
    // From a picture file.
    static engine::RefPtr<engine::MenuItemSprite> create(const std::string& file,
                                                         engine::MenuItem::Callback callback);
    // From a sprite frame of a loaded atlas.
    static engine::RefPtr<engine::MenuItemSprite> createWithSpriteFrameName(
        const std::string& frame, engine::MenuItem::Callback callback);
};
