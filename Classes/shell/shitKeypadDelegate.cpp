#include "shell/shitKeypadDelegate.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<shitKeypadDelegate> shitKeypadDelegate::create() {
    engine::RefPtr<shitKeypadDelegate> layer = engine::makeRef<shitKeypadDelegate>();
    if (!layer->init()) return nullptr;
    return layer;
}
