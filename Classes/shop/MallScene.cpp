#include "shop/MallScene.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<MallScene> MallScene::create() {
    engine::RefPtr<MallScene> layer = engine::makeRef<MallScene>();
    if (!layer->init()) return nullptr;
    return layer;
}
