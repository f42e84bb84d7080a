#pragma once
// What the round's windows share: the scaled button, the button click that
// follows the profile's sound switch, and the fade to the scene that follows.

#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

class WindowKit {
  public:
    // A picture and, while pressed, a copy of it scaled by 1.1 from the
    // item's corner (not re-centred, so it grows up and to the right).
    static engine::RefPtr<engine::MenuItemSprite> scaledButton(const char* file,
                                                               engine::MenuItem::Callback cb);
    // The profile's sound switch; off when there is no profile.
    static bool soundOn();
    // "btn.WAV", heard only with sound on.
    static void buttonSound();
    // Fades to `next`; a scene that could not be made leaves the window up,
    // with one log line naming `what`.
    static void fadeTo(engine::RefPtr<engine::Scene> next, const char* what);
};
