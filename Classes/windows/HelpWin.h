#pragma once
// The help window: one help picture (tag 99) and a close button in a menu
// (tag 111). Opened by the main menu (z 100000), by the pause window
// (z 100000) and by the round's first-round guide (z 1000). Its handler at -4
// claims every touch, so only its own button answers. Closing hides it and
// raises its opener's flag (chosen by the screen state); the window then stays
// a hidden, inert child until its opener goes.

#include "engine/Layer.h"
#include "engine/Scene.h"

class HelpWin : public engine::Layer {
  public:
    static constexpr int kTouchPriority = -4;
    static constexpr int kPictureTag = 99;
    static constexpr int kMenuTag = 111;

    static engine::RefPtr<HelpWin> create();
    bool init() override;

    bool onTouchBegan(engine::Touch& touch) override;
    // The close button. Does nothing while the exit dialog is open.
    void closeSwitch();
    // Left with its scene: the same exit handling as a close.
    void onExit() override;

  private:
    // Hides the window and takes its touch handler away.
    void exitHandling();
};
