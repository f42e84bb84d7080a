#pragma once
// Digit-atlas labels: text drawn from one picture cut into equal cells, the
// first cell showing `startChar` and each next cell the next character code.

#include "engine/LabelAtlas.h"
#include "engine/Node.h"

#include <string>

class AtlasNumShow {
  public:
    // A label showing "0", added to `parent` at z with tag 1 and placed at
    // `position`. A null parent is a programming error ("m_Node!=NULL"):
    // it asserts in debug builds and answers null in release.
    static engine::LabelAtlas* LableNumShowFun(engine::Node* parent, const std::string& charMapFile,
                                               int itemWidth, int itemHeight, char startChar,
                                               const engine::Point& position, int z);
    // Shows `value` in decimal. A null label asserts ("m_lable!=NULL").
    static void LableNumSetString(engine::LabelAtlas* label, int value);
};
