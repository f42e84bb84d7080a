#include "round/GameFighting.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<GameFighting> GameFighting::create() {
    engine::RefPtr<GameFighting> layer = engine::makeRef<GameFighting>();
    if (!layer->init()) return nullptr;
    return layer;
}

engine::RefPtr<engine::Scene> GameFighting::scene() {
    engine::RefPtr<GameFighting> layer = create();
    if (!layer) return nullptr;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
