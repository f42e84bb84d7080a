#pragma once
// The lost window: play the level again, or the main menu. The round adds it
// when the round is lost. It claims every touch (priority -1) while it is on
// screen, so the round below gets none; its menu, served first, still works.

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

class ResurrectWin : public engine::Layer {
  public:
    static constexpr int kTouchPriority = -1;

    static engine::RefPtr<ResurrectWin> create();
    bool init() override;

    // Builds the lost picture and the menu of the two buttons.
    void initResurrect();
    // Again: a new round that restarts the level.
    void yesButton(engine::MenuItem* sender);
    // Main menu, keeping the round's score when it beats the best one.
    void noButton(engine::MenuItem* sender);

    bool onTouchBegan(engine::Touch& touch) override;
};
