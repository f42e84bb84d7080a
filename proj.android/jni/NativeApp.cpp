#include "NativeApp.h"

#include "shell/AppDelegate.h"

#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/RenderResources.h"

#include <memory>

namespace nativeapp {
namespace {

// The largest surface side the offscreen backend accepts.
constexpr int kMaxSide = 8192;

// Never destroyed at exit: a phone process is killed, not ended, and the
// engine's own statics may already be gone by then.
struct State {
    std::unique_ptr<engine::Headless> surface;
    std::unique_ptr<AppDelegate> app;
};

State& state() {
    static auto* s = new State();
    return *s;
}

}  // namespace

void surfaceCreated(int width, int height) {
    State& s = state();
    if (s.app) {
        engine::rebuildRenderResources();
        return;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        engine::log("surface size %dx%d is not usable; drawing at %dx%d", width, height,
                    engine::Headless::kWidth, engine::Headless::kHeight);
        width = engine::Headless::kWidth;
        height = engine::Headless::kHeight;
    }
    s.surface = std::make_unique<engine::Headless>(width, height);
    s.app = std::make_unique<AppDelegate>();
    if (!s.surface->start(s.app.get())) engine::log("the game could not start on the surface");
}

engine::Headless* surface() {
    return state().surface.get();
}

AppDelegate* application() {
    return state().app.get();
}

void shutdown() {
    State& s = state();
    s.surface.reset();
    s.app.reset();
}

}  // namespace nativeapp
