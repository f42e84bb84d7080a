/*
 * Ties touch registration to the time a layer spends in the running tree. The touch settings are
 * only stored until onEnter() hands them to the touch dispatcher; from then on the setters forward
 * changes, and onExit() takes the layer out again. registered_ tells whether the dispatcher holds
 * the layer, so a repeated register or unregister does nothing.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeRef<Layer>();
}

bool Layer::init() {
    setAnchorPoint(Point());
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

Layer::~Layer() {
    // At program exit the director may be gone before the last layers.
    if (registered_ && Director::isAlive())
        Director::getInstance().getTouchDispatcher().removeHandler(this);
}

void Layer::registerTouch() {
    if (registered_) return;
    Director::getInstance().getTouchDispatcher().addHandler(this, touchPriority_, swallows_);
    registered_ = true;
}

void Layer::unregisterTouch() {
    if (!registered_) return;
    Director::getInstance().getTouchDispatcher().removeHandler(this);
    registered_ = false;
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Outside the running tree the flag is only kept; onEnter() acts on it later.
    if (!isRunning()) return;
    if (on)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (registered_) Director::getInstance().getTouchDispatcher().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    swallows_ = swallows;
    if (registered_) Director::getInstance().getTouchDispatcher().setSwallows(this, swallows);
}

void Layer::onEnter() {
    // Register before the children enter, so a layer comes before its child
    // layers among equal priorities.
    markBaseEntered(kLayerHook);
    if (touchEnabled_) registerTouch();
    Node::onEnter();
}

void Layer::onExit() {
    markBaseExited(kLayerHook);
    // touchEnabled_ stays as it was, so entering again registers again.
    unregisterTouch();
    Node::onExit();
    if (Director::isAlive()) Director::getInstance().windowClosed(*this);
}

}  // namespace engine
