#pragma once
// The pause window over a round: play on, restart, door to the map, help, sound.
// The round adds it at z 100000 (tag 767) and stops itself; the window talks
// back only through its class-wide flags (PauseFlags) and the round's, because the
// scene that follows may be a new one. It claims every touch (priority -3) so
// the round gets none, while its own menu (tag 120), served first, still works.
// Left by play on, it stays a hidden, inert child of the round.

#include "helpers/SoundMajordomo.h"
#include "shared/PauseFlags.h"

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

class PauseInterface : public engine::Layer, public PauseFlags {
  public:
    static constexpr int kMenuTag = 120;
    static constexpr int kTouchPriority = -3;
    static constexpr int kHelpZ = 100000;

    static engine::RefPtr<PauseInterface> create();
    // The round keeps the window's pictures ready while it lives, so that a
    // pause costs its frame no decode and no upload: preloadPictures starts
    // their decodes on worker threads as the round enters,
    // keepPicturesReady takes and uploads them a few frames later,
    // letGoPictures gives them back as it leaves, with the help's picture,
    // which each window decodes ahead as it opens.
    static void preloadPictures();
    static void keepPicturesReady();
    static void letGoPictures();
    bool init() override;

    // Builds the background and the menu of five controls.
    void InterfacePause();
    void pauseplayButton(engine::MenuItem* sender);
    void returnGema(engine::MenuItem* sender);
    void pausedoorButton(engine::MenuItem* sender);
    void helpButton(engine::MenuItem* sender);
    void pauseSoundButton(engine::MenuItem* sender);
    // Every frame while on screen: the menu answers again once the help window closed.
    void controlshow(float dt);

    bool onTouchBegan(engine::Touch& touch) override;
    void onEnter() override;
    // The exit handling: hides the window, leaves the touch dispatch for good
    // and tells the round that no pause window is open any more. Play on runs
    // it too, with the window still in the round.
    void onExit() override;

  private:
    SoundMajordomo sound_;
    engine::RefPtr<engine::MenuItemToggle> soundToggle_;
};
