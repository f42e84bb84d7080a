#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return makeRef<Scene>();
}

bool Scene::init() {
    setAnchorPoint(Point());
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine
