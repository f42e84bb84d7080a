#pragma once
// Centred word labels in "Arial" 35.

#include "engine/LabelTTF.h"
#include "engine/Node.h"

#include <string>

class TTFshow {
  public:
    // A 400 x 150 box of text in (253, 253, 253), centred in `parent` and
    // added to it at z 1; with `outline`, that many design units of the
    // labels' dark outline around the glyphs, drawn in the same render.
    static void createTTFShow(engine::Node* parent, const std::string& text, float outline = 0.f);
    // A 200 x 150 box of text in (253, 253, 16), neither placed nor added.
    static engine::RefPtr<engine::LabelTTF> createTTFShow(const std::string& text);
};
