#pragma once
// The tile a falling word stands on, drawn by the word's label: three pieces
// ("wordtile_l.png", a middle stretched to the word's width, "wordtile_r.png")
// added under the label's text as its children, centred on it. The word's own
// item stays a transparent touch box; only its label shows.

#include "engine/LabelTTF.h"

#include <cstdint>

class WordTile {
  public:
    // The widest tile, in design units: it stays inside the word's 352-unit box
    // and 12 clear of the side hints when the word falls down the middle.
    static constexpr float kMaxWidth = 344.f;
    // Room between the word's ink and the tile's ends.
    static constexpr float kPadding = 22.f;
    static constexpr float kMinWidth = 96.f;

    // The tile's width for a label: its one-line text width with padding,
    // between kMinWidth and kMaxWidth.
    static float widthFor(const engine::LabelTTF& label);
    // Puts the tile under `label`'s text; nothing when the pictures are missing.
    static void addTo(engine::LabelTTF& label);
    // The tile's box in the coordinates of the label's parent; an empty rect
    // when the label has no tile.
    static engine::Rect boundsIn(const engine::LabelTTF& label);
    // The tile's opacity (its word stays as it is).
    static void setShade(engine::LabelTTF& label, std::uint8_t opacity);
};
