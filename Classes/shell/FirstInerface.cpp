/*
 * Builds the main menu screen and keeps its buttons in step with the windows laid over it. init
 * settles the stored keys, the window flags and the music, then backgroundStart creates the
 * picture and the one menu. The shop and help buttons go through cover, which disables that menu
 * and records a window id; contrlMenu, scheduled by onEnter, enables it again once the id is back
 * to kNoWindow. The window being closed has to reset that id, as MallScene does. The exit dialog
 * is tracked apart from this, through showExit.
 */
#include "shell/FirstInerface.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "map/smallLevelScene.h"
#include "profile/Player.h"
#include "shared/ButtonSound.h"
#include "shared/SettingsKeys.h"
#include "shared/UserInfo.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/MallScene.h"
#include "windows/HelpWin.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <string>

namespace {
// The sound toggle's item 0 stands for sound on.
constexpr int kSoundOnItem = 0;
constexpr int kSoundOffItem = 1;

// An image item whose pressed image is another picture.
engine::RefPtr<engine::MenuItemSprite> imageItem(const std::string& normal,
                                                 const std::string& pressed) {
    return engine::MenuItemSprite::create(engine::Sprite::create(normal),
                                          engine::Sprite::create(pressed));
}
}  // namespace

engine::RefPtr<FirstInerface> FirstInerface::create() {
    return engine::makeRef<FirstInerface>();
}

engine::RefPtr<engine::Scene> FirstInerface::scene() {
    return engine::Scene::createWith(create());
}

bool FirstInerface::init() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A missing key reads as the default 0, just like a stored 0, so this branch runs each time
    // the menu is built until a nonzero value has been stored. Writing the 0 gives the key an
    // explicit entry.
    for (const char* key : {SettingsKeys::kReachedSeason1, SettingsKeys::kReachedSeason2}) {
        if (settings.getIntegerForKey(key, 0) == 0) {
            settings.setIntegerForKey(key, 0);
            settings.flush();
            engine::log("存储文件不存在,头次开始加载游戏");
        }
    }
    // The window id and showExit are class-wide and outlive the scene. A value left from an
    // earlier menu would keep contrlMenu from enabling the buttons, or make onBackKey return at
    // once.
    m_winShowID = kNoWindow;
    const bool voice = ButtonSound::voiceOn();
    sound_.backgroundMusic(voice);
    showExit = false;

    if (!Layer::init()) return false;
    userInfo.screenState = UserInfo::kFrontScreens;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    backgroundStart();
    // The toggle exists only after backgroundStart, so the saved sound setting can be shown no
    // earlier than here.
    soundToggle_->setSelectedIndex(voice ? kSoundOnItem : kSoundOffItem);
    return true;
}

void FirstInerface::onEnter() {
    Layer::onEnter();
    schedule("contrlMenu", [this](float dt) { contrlMenu(dt); });
}

void FirstInerface::backgroundStart() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    const engine::Point corner = VisibleRect::leftBottom();

    engine::RefPtr<engine::Sprite> background = engine::Sprite::create("backg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    engine::RefPtr<engine::MenuItemSprite> star = engine::MenuItemSprite::create(
        engine::Sprite::create("star.png"), engine::Sprite::create("star.png"),
        [this](engine::MenuItem*) { gotoWordModle(); });
    star->setPosition(365, 320);
    star->setFocusStart(true);  // the keyboard's way into play

    engine::RefPtr<engine::MenuItemSprite> shop =
        ScaledButton::create("shop.png", [this](engine::MenuItem*) { shopSwitch(); });
    const engine::Size shopSize = shop->getContentSize();
    // Half the picture's size is added because the position is that of its centre; the left edge
    // then stands 10 units in from the corner.
    shop->setPosition(corner.x + shopSize.width / 2 + 10, corner.y + shopSize.height / 2);
    shopButton_ = shop.get();

    // The two items use the same pair of pictures the other way round, so pressing one shows the
    // look of the other state. Their order must match kSoundOnItem and kSoundOffItem.
    engine::RefPtr<engine::MenuItemToggle> toggle = engine::MenuItemToggle::create(
        [this](engine::MenuItem*) { switchSound(); },
        {imageItem("stVoice1.png", "stVoice1_1.png"), imageItem("stVoice1_1.png", "stVoice1.png")});
    const engine::Size toggleSize = toggle->getContentSize();
    toggle->setPosition(corner.x + toggleSize.width / 2 + 26,
                        corner.y + toggleSize.height / 2 + 140);
    soundToggle_ = toggle.get();
    toggle->setFocusKey(engine::KeyCode::M);

    engine::RefPtr<engine::MenuItemSprite> help =
        ScaledButton::create("help.png", [this](engine::MenuItem*) { helpSwitch(); });
    help->setPosition(size.width - 60, 75);

    engine::RefPtr<engine::Menu> menu = engine::Menu::create({star, shop, toggle, help});
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);
}

engine::Menu* FirstInerface::buttonMenu() const {
    return dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag));
}

void FirstInerface::gotoWordModle() {
    engine::Director::getInstance().replaceScene(smallLevelScene::scene());
}

// A window that could not be made leaves everything as it was; otherwise the menu would be off
// with nothing on screen to turn it back on. The id has to be set along with disabling the menu,
// or contrlMenu would undo the disabling on its next run.
void FirstInerface::cover(engine::RefPtr<engine::Node> window, int windowId) {
    if (!window) return;
    addChild(std::move(window), kWindowZ);
    setTouchEnabled(false);
    if (engine::Menu* menu = buttonMenu()) menu->setEnabled(false);
    m_winShowID = windowId;
}

void FirstInerface::shopSwitch() {
    ButtonSound::play();
    cover(MallScene::create(), kShopWindow);
}

void FirstInerface::helpSwitch() {
    ButtonSound::play();
    cover(HelpWin::create(), kHelpWindow);
}

// The selected index is read as the new state, so the toggle must have moved on before it calls
// this. Without a Player the music still switches, but the choice is not saved.
void FirstInerface::switchSound() {
    Player* player = Player::getSingletonPtr();
    const bool on = soundToggle_->getSelectedIndex() == kSoundOnItem;
    // Turning the sound on starts the track from its beginning instead of where it was paused.
    if (on) engine::AudioEngine::getInstance().rewindBackgroundMusic();
    if (player != nullptr) {
        player->setVoiceStat(on);
        player->saveData();  // a crash must not undo the switch
    }
    sound_.backgroundMusic(on);
    sound_.totalMusic("btn.WAV", on);
}

// The exit dialog is not looked at here, since it leaves m_winShowID alone; it keeps touches from
// the menu through its own handler.
void FirstInerface::contrlMenu(float) {
    if (m_winShowID != kNoWindow) return;
    setTouchEnabled(true);
    if (engine::Menu* menu = buttonMenu()) menu->setEnabled(true);
}

void FirstInerface::onBackKey() {
    if (showExit) return;
    engine::RefPtr<shitKeypadDelegate> dialog = shitKeypadDelegate::create();
    if (!dialog) return;
    addChild(dialog, kWindowZ);
    // Raised only once the dialog is in place. Were it set before a failed create, no dialog would
    // be there to clear it and the back key would stay dead.
    showExit = true;
}

bool FirstInerface::onTouchBegan(engine::Touch&) {
    return true;
}
