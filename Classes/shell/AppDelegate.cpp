/*
 * Starts the game, and saves, pauses and resumes it as the platform reports changes. The
 * constructor creates the table objects, and applicationDidFinishLaunching then adds the profile,
 * loads the words, sets up the display and runs the logo scene. Later events reach the profile
 * through Player's singleton pointer and check it for null.
 */
#include "shell/AppDelegate.h"

#include "BuildSettings.h"
#include "profile/Player.h"
#include "round/GameFighting.h"
#include "shared/SettingsKeys.h"
#include "shell/LOGO.h"
#include "tables/LoadWordModleXML.h"
#include "tables/PropsInfo.h"
#include "tables/XmlManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"

#include <string>

AppDelegate::AppDelegate()
    : xmlManager_(std::make_unique<XmlManager>(
          std::string(buildsettings::kTableKey, sizeof(buildsettings::kTableKey)))),
      propsInfo_(std::make_unique<PropsInfo>()),
      wordTables_(std::make_unique<LoadWordModleXML>()) {
    // The logo's picture decodes on a worker while the engine starts and the
    // launch reads the profile and the word tables.
    LOGO::preloadPictures();
}

// The explicit resets fix the order of destruction, which would otherwise follow the members'
// declarations, and have all four objects gone before the audio engine is ended.
AppDelegate::~AppDelegate() {
    xmlManager_.reset();
    propsInfo_.reset();
    player_.reset();
    wordTables_.reset();
    engine::AudioEngine::getInstance().end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The desktop backend has attached its drawing surface before the loop
    // starts, so there is no view to attach here.
    if (Player::getSingletonPtr() == nullptr) {
        player_ = std::make_unique<Player>(
            reinterpret_cast<const unsigned char*>(buildsettings::kProfileKey),
            static_cast<unsigned>(sizeof(buildsettings::kProfileKey)));
    }
    if (LoadWordModleXML* words = LoadWordModleXML::getSingletonPtr()) words->loadWordXml();

    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A missing key reads as 0 and so marks the first launch; once 3 is stored, later launches
    // skip this block. The flush writes it out at once instead of leaving it to a later save.
    if (settings.getIntegerForKey(SettingsKeys::kWordModleLv, 0) == 0) {
        settings.setIntegerForKey(SettingsKeys::kWordModleLv, 3);
        settings.flush();
    }

    engine::Director& director = engine::Director::getInstance();
    // The resolution is set before the logo scene is created, since screens compute their
    // positions from the visible size while they are being built.
    director.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60.0);

    director.runWithScene(LOGO::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // The profile is saved first, as a program in the background may be ended without another
    // call.
    if (Player* player = Player::getSingletonPtr()) player->saveData();
    engine::Director::getInstance().stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Player* player = Player::getSingletonPtr();
    if (player == nullptr) return;
    engine::Director::getInstance().startAnimation();
    // Music resumes only with the sound switch on, so coming back does not start it for a player
    // who turned it off.
    if (player->getVoiceStat()) engine::AudioEngine::getInstance().resumeBackgroundMusic();
}

// Losing focus acts like the back key on a round that is ready and takes touches. During a scene
// fade nothing is done, and only direct children of the running scene are looked at, so the round
// layer must be one of them.
void AppDelegate::applicationDidLoseFocus() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene == nullptr || engine::Director::getInstance().isInSceneFade()) return;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
        auto* round = dynamic_cast<GameFighting*>(child.get());
        if (round != nullptr && GameFighting::m_Ready && round->takesTouches()) round->onBackKey();
    }
}
