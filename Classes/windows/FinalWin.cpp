#include "windows/FinalWin.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<FinalWin> FinalWin::create() {
    engine::RefPtr<FinalWin> layer = engine::makeRef<FinalWin>();
    if (!layer->init()) return nullptr;
    return layer;
}
