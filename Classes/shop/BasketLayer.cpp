#include "shop/BasketLayer.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<BasketLayer> BasketLayer::create() {
    engine::RefPtr<BasketLayer> layer = engine::makeRef<BasketLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}
