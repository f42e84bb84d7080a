/*
 * Builds the pause panel and turns its buttons into scene changes, flag writes and sound settings.
 * init marks the round as interrupted and builds the controls, and onEnter starts a per-frame
 * poll. Opening the help switches off both the menu and the layer's touches, and controlshow
 * switches them on again once m_showcontrl reads kHelpClosed. Restart and door replace the scene
 * through WindowKit, while play on runs the exit handling directly. The picture functions are
 * static, so they work without a window instance.
 */
#include "windows/PauseInterface.h"

#include "display/VisibleRect.h"
#include "helpers/ScaledButton.h"
#include "map/smallLevelScene.h"
#include "profile/Player.h"
#include "round/GameFighting.h"
#include "shared/ButtonSound.h"
#include "shared/Seasons.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "windows/HelpWin.h"
#include "windows/ScreenDim.h"
#include "windows/WindowKit.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <iterator>

using engine::MenuItem;
using engine::Point;
using engine::RefPtr;
using engine::Sprite;

namespace {

// Both pictures are full sprites; the pressed one replaces the normal one while the item is held.
RefPtr<engine::MenuItemSprite> pictureItem(const char* normal, const char* pressed) {
    return engine::MenuItemSprite::create(Sprite::create(normal), Sprite::create(pressed));
}

// Every picture the window shows, and the help it opens.
constexpr const char* kPictures[] = {"pauseBg.png", "back.png", "pausemusic.png",
                                     "noVoice.png", "menu.png", "pauseshelp.png",
                                     "close.png"};
// Kept out of kPictures because it is only preloaded and later dropped, not passed to keepReady
// and letGo as the panel's own pictures are.
constexpr const char* kHelpPicture = "help_2.png";

}  // namespace

void PauseInterface::preloadPictures() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().preloadImage(picture);
}

void PauseInterface::keepPicturesReady() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().keepReady(picture);
}

void PauseInterface::letGoPictures() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().letGo(picture);
    engine::TextureCache::getInstance().dropPreload(kHelpPicture);
}

RefPtr<PauseInterface> PauseInterface::create() {
    return engine::makeRef<PauseInterface>();
}

bool PauseInterface::init() {
    if (!Layer::init()) return false;
    setWindow(true);  // over whatever covers the round, it alone answers
    // HelpWin::closeSwitch reads this state. Without it a help window opened from here would set
    // the main menu's flag, and controlshow would not see the close.
    userInfo.screenState = UserInfo::kRoundInterrupted;
    m_menuflag = false;
    InterfacePause();
    // The help is a press away: its picture is decoded meanwhile (and kept
    // until the round ends, as freeing it costs a frame more than keeping).
    engine::TextureCache::getInstance().preloadImage(kHelpPicture);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void PauseInterface::InterfacePause() {
    const engine::Size win = engine::Director::getInstance().getWinSize();

    // The round dims under the panel, as it does under the other windows.
    if (RefPtr<Sprite> dim = ScreenDim::create()) addChild(dim, 0);
    RefPtr<Sprite> background = Sprite::create("pauseBg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    // Wraps a member function in a callable that the menu items accept, so the handlers below
    // share one form. It captures a plain pointer to the window, not a counted reference, which
    // would let the window and its own buttons keep each other alive.
    auto bind = [this](void (PauseInterface::*handler)(MenuItem*)) {
        return [this, handler](MenuItem* sender) { (this->*handler)(sender); };
    };

    RefPtr<engine::MenuItemSprite> back =
        ScaledButton::create("back.png", bind(&PauseInterface::returnGema));
    // Adding half the width sets the gap from the button's edge, given a centred anchor: a button
    // 100 wide has its centre 145 from the left side, so its edge is 95 away.
    back->setPosition(VisibleRect::leftBottom() + Point(back->getContentSize().width / 2 + 95,
                                                        background->getContentSize().height - 70));

    // The order matters: index 0 stands for sound on and index 1 for sound off, here and in
    // pauseSoundButton. Each item shows the other's normal picture while pressed, a preview of the
    // state the press leads to.
    soundToggle_ = engine::MenuItemToggle::create(bind(&PauseInterface::pauseSoundButton),
                                                  {pictureItem("pausemusic.png", "noVoice.png"),
                                                   pictureItem("noVoice.png", "pausemusic.png")});
    const engine::Size toggleSize = soundToggle_->getContentSize();
    // Same edge arithmetic from the right side: a toggle 80 wide has its centre at -135, leaving
    // 95 free.
    soundToggle_->setPosition(VisibleRect::right() +
                              Point(-toggleSize.width / 2 - 95, toggleSize.height / 2 - 200));

    RefPtr<engine::MenuItemSprite> door =
        ScaledButton::create("menu.png", bind(&PauseInterface::pausedoorButton));
    door->setPosition(win.width / 2 - 70, win.height / 2 + 25);

    RefPtr<engine::MenuItemSprite> help =
        ScaledButton::create("pauseshelp.png", bind(&PauseInterface::helpButton));
    help->setPosition(win.width / 2 + 70, win.height / 2 + 25);

    RefPtr<engine::MenuItemSprite> close =
        ScaledButton::create("close.png", bind(&PauseInterface::pauseplayButton));
    close->setPosition(VisibleRect::right() + Point(-close->getContentSize().width / 2 - 56,
                                                    close->getContentSize().height + 136));
    close->setFocusStart(true);  // play on
    soundToggle_->setFocusKey(engine::KeyCode::M);

    RefPtr<engine::Menu> menu = engine::Menu::create({back, soundToggle_, door, close, help});
    // With the menu at the origin, the item positions above count directly in the window's
    // coordinates.
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, kMenuTag);

    // Shows the stored setting when the window opens; without it the toggle would not reflect
    // sound that is already off.
    soundToggle_->setSelectedIndex(ButtonSound::voiceOn() ? 0 : 1);
}

void PauseInterface::onEnter() {
    Layer::onEnter();
    // HelpWin has no pointer back to this window, so its closing is noticed by polling the flag.
    schedule("controlshow", [this](float dt) { controlshow(dt); });
}

bool PauseInterface::onTouchBegan(engine::Touch&) {
    return true;
}

void PauseInterface::pauseplayButton(MenuItem*) {
    ButtonSound::play();
    onExit();
    GameFighting::m_winPshow = GameFighting::kWindowClosed;
}

void PauseInterface::returnGema(MenuItem*) {
    ButtonSound::play();
    // Set before GameFighting::scene() is called, so the start kind is already in place while the
    // new round is being made.
    shitVector.startKind = ShitVector::kRestart;
    WindowKit::fadeTo(GameFighting::scene(), "round");
}

void PauseInterface::pausedoorButton(MenuItem*) {
    ButtonSound::play();
    m_menuflag = true;
    // Only season 2 writes m_smallcontrl; for other seasons it keeps its earlier value.
    if (smallLevelScene::m_seasonV == Seasons::kSeason2) m_smallcontrl = Seasons::kSeason2;
    WindowKit::fadeTo(smallLevelScene::scene(), "level map");
}

void PauseInterface::helpButton(MenuItem*) {
    // The menu has its own touch handling, so it must be disabled separately from the layer's
    // touches below.
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag))) menu->setEnabled(false);
    if (RefPtr<HelpWin> help = HelpWin::create()) {
        addChild(help, kHelpZ);
    } else {
        engine::log("the help window could not be made");
    }
    setTouchEnabled(false);
}

void PauseInterface::pauseSoundButton(MenuItem*) {
    // The click follows the switch as it was: turning sound off is still heard.
    ButtonSound::play();
    Player* player = Player::getSingletonPtr();
    const bool on = soundToggle_ && soundToggle_->getSelectedIndex() == 0;
    if (on) engine::AudioEngine::getInstance().rewindBackgroundMusic();
    // Without a player the switch still acts on the sound, but nothing is stored.
    if (player != nullptr) {
        player->setVoiceStat(on);
        player->saveData();  // a crash must not undo the switch
    }
    sound_.gameMusicSound(on);
}

void PauseInterface::controlshow(float) {
    // The flag works as a one-shot signal: the frame that sees kHelpClosed restores the controls
    // and resets it, so later frames return here and the next help window starts from a clear
    // flag.
    if (m_showcontrl != kHelpClosed) return;
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag))) menu->setEnabled(true);
    setTouchEnabled(true);
    m_showcontrl = kHelpNotClosed;
}

void PauseInterface::onExit() {
    setVisible(false);
    Layer::onExit();
    setTouchEnabled(false);
    // Cleared here rather than in pauseplayButton, so leaving through a scene change resets it
    // too.
    GameFighting::m_controlBack = false;
}
