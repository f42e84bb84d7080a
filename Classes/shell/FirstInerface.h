#pragma once
// The main menu: star (level map), shop, help and the sound switch in one
// menu (tag 55); the back key opens the exit dialog. A window laid over the
// menu (shop, help) turns the menu off and sets m_winShowID (MenuFlags); the
// menu polls the flag every frame (contrlMenu) and turns itself back on once
// it is 0.

#include "helpers/SoundMajordomo.h"
#include "shared/MenuFlags.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

class FirstInerface : public engine::Layer, public MenuFlags {
  public:
    static constexpr int kMenuTag = 55;
    static constexpr int kWindowZ = 100000;

    // A new scene holding one new FirstInerface layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<FirstInerface> create();

    // Marks the first launch, starts or pauses the menu music, sets the screen
    // state to 4 and builds the screen.
    bool init() override;
    // Schedules contrlMenu every frame.
    void onEnter() override;

    void backgroundStart();
    void gotoWordModle();
    void shopSwitch();
    void helpSwitch();
    void switchSound();
    void contrlMenu(float dt);
    void onBackKey() override;
    // The menu takes every touch that its buttons leave.
    bool onTouchBegan(engine::Touch& touch) override;

  private:
    engine::Menu* buttonMenu() const;
    // Adds a covering window and silences the menu under it.
    void cover(engine::RefPtr<engine::Node> window, int windowId);

    engine::MenuItemSprite* shopButton_ = nullptr;
    engine::MenuItemToggle* soundToggle_ = nullptr;
    SoundMajordomo sound_;
};
