#include "map/smallLevelScene.h"

// Placeholder until the screen is built: a bare layer.
engine::RefPtr<smallLevelScene> smallLevelScene::create() {
    engine::RefPtr<smallLevelScene> layer = engine::makeRef<smallLevelScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

engine::RefPtr<engine::Scene> smallLevelScene::scene() {
    engine::RefPtr<smallLevelScene> layer = create();
    if (!layer) return nullptr;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
