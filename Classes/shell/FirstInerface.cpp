#include "shell/FirstInerface.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<FirstInerface> FirstInerface::create() {
    engine::RefPtr<FirstInerface> layer = engine::makeRef<FirstInerface>();
    if (!layer->init()) return nullptr;
    return layer;
}

engine::RefPtr<engine::Scene> FirstInerface::scene() {
    engine::RefPtr<FirstInerface> layer = create();
    if (!layer) return nullptr;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
