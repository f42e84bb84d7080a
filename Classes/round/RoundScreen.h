#pragma once
// The pictures, buttons and labels of the round's screen of play, each at its
// place and z in the round layer. It only builds them; the round keeps the
// pointers and decides what they show.

#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

#include <array>

class RoundScreen {
  public:
    struct Pictures {
        engine::Sprite* background = nullptr;  // "fightbg.png", parent of the pass-card count
        engine::Sprite* leftGlow = nullptr;    // hidden until a word is sorted to its side
        engine::Sprite* rightGlow = nullptr;
        engine::Sprite* man = nullptr;     // the seated figure the words fall on
        engine::LabelTTF* rule = nullptr;  // the keyword, empty at first; null without a font
    };
    struct Buttons {
        engine::Menu* menu = nullptr;
        engine::MenuItem* pause = nullptr;  // in menu; null without its picture
    };
    using Lights = std::array<engine::RefPtr<engine::Sprite>, 3>;

    // The decoration, the background, the two side glows, the figure and the
    // keyword label, outlined by `labelOutline`.
    static Pictures addPictures(engine::Node& round, float labelOutline);
    // The menu of the pause and pass-card buttons at the right-hand corners,
    // added with `menuTag`.
    static Buttons addButtons(engine::Node& round, int menuTag, engine::MenuItem::Callback onPause,
                              engine::MenuItem::Callback onPassCard);
    // The three warning lights along the top edge, hidden.
    static Lights addHealthLights(engine::Node& round);
    // The level's progress bar, at 0 percent; null without its frame.
    static engine::RefPtr<engine::ProgressTimer> addProgressBar(engine::Node& round);
    // The combo picture, hidden.
    static engine::Sprite* addComboPicture(engine::Node& round);
    // The count of pass cards owned, on the background.
    static engine::LabelAtlas* addPassCardCount(engine::Sprite& background);
    // The figure lowering its newspaper to look at the words, loaded once.
    static engine::RefPtr<engine::Animation> newspaperLook();

  private:
    // Adds a picture at its place; answers it.
    static engine::Sprite* place(engine::Node& round, const engine::RefPtr<engine::Sprite>& sprite,
                                 const engine::Point& at, int z, bool visible = true);
};
