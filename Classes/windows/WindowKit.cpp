#include "windows/WindowKit.h"

#include "profile/Player.h"
#include "shell/SoundMajordomo.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

engine::RefPtr<engine::MenuItemSprite> WindowKit::scaledButton(const char* file,
                                                               engine::MenuItem::Callback cb) {
    engine::RefPtr<engine::Sprite> pressed = engine::Sprite::create(file);
    pressed->setScale(1.1f);
    return engine::MenuItemSprite::create(engine::Sprite::create(file), pressed, std::move(cb));
}

bool WindowKit::soundOn() {
    const Player* player = Player::getSingletonPtr();
    return player != nullptr && player->getVoiceStat();
}

void WindowKit::buttonSound() {
    SoundMajordomo().totalMusic("btn.WAV", soundOn());
}

void WindowKit::fadeTo(engine::RefPtr<engine::Scene> next, const char* what) {
    if (!next) {
        engine::log("the %s scene could not be made; the window stays", what);
        return;
    }
    engine::Director::getInstance().replaceScene(std::move(next));
}
