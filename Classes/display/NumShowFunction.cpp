/*
 * Creates a digit label under a parent node and later rewrites its text. The pointer answered by
 * LableNumShowFun is what LableNumSetString expects, and it is null when the parent is null or the
 * label could not be created, so test it before passing it on.
 */
#include "display/NumShowFunction.h"

#include "engine/Log.h"

#include <cassert>
#include <string>

engine::LabelAtlas* AtlasNumShow::LableNumShowFun(engine::Node* parent,
                                                  const std::string& charMapFile, int itemWidth,
                                                  int itemHeight, char startChar,
                                                  const engine::Point& position, int z) {
    if (parent == nullptr) {
        engine::log("m_Node!=NULL");
        assert(parent != nullptr && "m_Node!=NULL");
        return nullptr;
    }
    engine::RefPtr<engine::LabelAtlas> label =
        engine::LabelAtlas::create("0", charMapFile, itemWidth, itemHeight, startChar);
    if (!label) return nullptr;
    label->setPosition(position);
    parent->addChild(label, z, 1);
    // The caller gets a plain pointer without ownership; the local reference ends here.
    return label.get();
}

void AtlasNumShow::LableNumSetString(engine::LabelAtlas* label, int value) {
    if (label == nullptr) {
        engine::log("m_lable!=NULL");
        assert(label != nullptr && "m_lable!=NULL");
        return;
    }
    label->setString(std::to_string(value));
}
