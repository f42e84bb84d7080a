#include "map/SelectLvWin.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<SelectLvWin> SelectLvWin::create(int group) {
    (void)group;
    engine::RefPtr<SelectLvWin> layer = engine::makeRef<SelectLvWin>();
    if (!layer->init()) return nullptr;
    return layer;
}
