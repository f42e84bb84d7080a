#pragma once
// What the round's windows share beyond the game's scaled button and click
// (helpers/ScaledButton, shared/ButtonSound): the fade to the scene that follows.

#include "engine/Ref.h"
#include "engine/Scene.h"

class WindowKit {
  public:
    // Fades to `next`; a scene that could not be made leaves the window up,
    // with one log line naming `what`.
    static void fadeTo(engine::RefPtr<engine::Scene> next, const char* what);
};
