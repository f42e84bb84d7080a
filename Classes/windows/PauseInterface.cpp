#include "windows/PauseInterface.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<PauseInterface> PauseInterface::create() {
    engine::RefPtr<PauseInterface> layer = engine::makeRef<PauseInterface>();
    if (!layer->init()) return nullptr;
    return layer;
}
