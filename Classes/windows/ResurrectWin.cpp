#include "windows/ResurrectWin.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<ResurrectWin> ResurrectWin::create() {
    engine::RefPtr<ResurrectWin> layer = engine::makeRef<ResurrectWin>();
    if (!layer->init()) return nullptr;
    return layer;
}
