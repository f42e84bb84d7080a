#include "windows/SucessWin.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<SucessWin> SucessWin::create() {
    engine::RefPtr<SucessWin> layer = engine::makeRef<SucessWin>();
    if (!layer->init()) return nullptr;
    return layer;
}
