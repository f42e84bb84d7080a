/*
 * Builds menu buttons from a picture file or a sprite frame. Both factories load the picture twice
 * and pass the pair to scaled, which enlarges the pressed copy and joins the two with the callback
 * into one menu item.
 */
#include "helpers/ScaledButton.h"

#include "engine/Sprite.h"

namespace {
engine::RefPtr<engine::MenuItemSprite> scaled(const engine::RefPtr<engine::Sprite>& normal,
                                              const engine::RefPtr<engine::Sprite>& pressed,
                                              engine::MenuItem::Callback callback) {
    // The two sprites must be separate objects: scaling a shared one would enlarge the resting
    // picture too.
    pressed->setScale(1.1f);
    return engine::MenuItemSprite::create(normal, pressed, std::move(callback));
}
}  // namespace

engine::RefPtr<engine::MenuItemSprite> ScaledButton::create(const std::string& file,
                                                            engine::MenuItem::Callback callback) {
    return scaled(engine::Sprite::create(file), engine::Sprite::create(file), std::move(callback));
}

engine::RefPtr<engine::MenuItemSprite> ScaledButton::createWithSpriteFrameName(
    const std::string& frame, engine::MenuItem::Callback callback) {
    return scaled(engine::Sprite::createWithSpriteFrameName(frame),
                  engine::Sprite::createWithSpriteFrameName(frame), std::move(callback));
}
