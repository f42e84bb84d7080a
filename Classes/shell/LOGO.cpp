#include "shell/LOGO.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<LOGO> LOGO::create() {
    engine::RefPtr<LOGO> layer = engine::makeRef<LOGO>();
    if (!layer->init()) return nullptr;
    return layer;
}

engine::RefPtr<engine::Scene> LOGO::scene() {
    engine::RefPtr<LOGO> layer = create();
    if (!layer) return nullptr;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
