/*
 * Replaces the running scene with the given one, or logs and changes nothing when it is null.
 */
#include "windows/WindowKit.h"

#include "engine/Director.h"
#include "engine/Log.h"

void WindowKit::fadeTo(engine::RefPtr<engine::Scene> next, const char* what) {
    if (!next) {
        engine::log("the %s scene could not be made; the window stays", what);
        return;
    }
    engine::Director::getInstance().replaceScene(std::move(next));
}
