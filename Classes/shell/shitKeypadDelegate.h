#pragma once
// The exit dialog: a banner with yes (end the application) and no (close the
// dialog). Its touch handler at -150 comes before every button menu and claims
// every touch, so nothing under the dialog reacts; it feeds its own two
// one-button menus by hand. The main menu opens it at z 100000, the level map
// at z 1000; each raises its showExit flag, which "no" clears. When the atlas
// "exit-hd.plist" cannot give its pictures the dialog is not made (create()
// answers null) and the screen beneath goes on as before.

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

class shitKeypadDelegate : public engine::Layer {
  public:
    static constexpr int kTouchPriority = -150;

    static engine::RefPtr<shitKeypadDelegate> create();
    bool init() override;

    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;
    // Left with its scene: hidden, and its handler goes.
    void onExit() override;

    void menuYesCallback();
    void menuNoCallback();

  private:
    engine::Menu* yesMenu_ = nullptr;
    engine::Menu* noMenu_ = nullptr;
    bool yesTracking_ = false;  // the yes menu took the current touch
    bool noTracking_ = false;   // the no menu took the current touch
};
