#pragma once
// The success window: next level, again, or the main menu. The round adds it
// once the level-passed picture has faded, with its own touch already off, so
// the window needs no touch handler. Its buttons move the mark of the level
// being played in Lv_SmJudge, which the next round reads. No button sounds.

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

class SucessWin : public engine::Layer {
  public:
    static engine::RefPtr<SucessWin> create();
    // Decodes the window's pictures on worker threads, for the window that
    // opens once the level-passed picture has faded.
    static void preloadPictures();
    bool init() override;

    // Marks and unlocks the level after the one played; a new round plays it.
    void NextLv(engine::MenuItem* sender);
    // Keeps the level marked, unlocks the next one; a new round restarts it.
    void RestartGame(engine::MenuItem* sender);
    // Back to the main menu; the round has already stored the progress.
    void ReturnMenu(engine::MenuItem* sender);

  private:
    void build();
};
