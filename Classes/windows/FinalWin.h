#pragma once
// The final window: a completed season, one close button. The round adds it
// after the season's last level; the level map adds it at z 100000 with tag
// 787 when the trophy of a completed season is tapped. What the close does
// depends on the screen state in userInfo.

#include "engine/Layer.h"
#include "engine/Scene.h"

class FinalWin : public engine::Layer {
  public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kMenuTag = 130;

    static engine::RefPtr<FinalWin> create();
    bool init() override;
    void onExit() override;

    // State 1 (in a round): to the level map; state 4 (on the map): hidden,
    // and the map asked to remove it; any other: only the map asked.
    void closeSwitch();

  private:
    void exitHandling();
};
