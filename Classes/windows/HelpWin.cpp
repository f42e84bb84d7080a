#include "windows/HelpWin.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<HelpWin> HelpWin::create() {
    engine::RefPtr<HelpWin> layer = engine::makeRef<HelpWin>();
    if (!layer->init()) return nullptr;
    return layer;
}
