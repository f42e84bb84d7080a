/*
 * Builds scenes the size of the window, empty or holding a given root node.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return makeRef<Scene>();
}

RefPtr<Scene> Scene::createWith(RefPtr<Node> root) {
    // A null root gives no scene rather than an empty one.
    if (!root) return nullptr;
    RefPtr<Scene> scene = create();
    if (scene) scene->addChild(std::move(root));
    return scene;
}

bool Scene::init() {
    setAnchorPoint(Point());
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine
