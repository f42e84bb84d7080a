#pragma once
// For tests that run a small scene offscreen: an Application whose launch hook
// is a lambda and whose background, foreground and focus hooks count, the system's
// Liberation Sans installed as the resource "fonts/Arial.ttf" of a temporary
// folder; test pictures come from TestPictures.h.

#include "TestPictures.h"

#include "engine/Application.h"
#include "engine/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace enginetest {

class TestApp : public engine::Application {
  public:
    std::function<bool()> onLaunch;
    int backgrounds = 0;
    int foregrounds = 0;
    int focusLosses = 0;
    bool applicationDidFinishLaunching() override { return onLaunch ? onLaunch() : true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    void applicationDidLoseFocus() override { ++focusLosses; }
};

// Copies a system sans font to dir/fonts/Arial.ttf; false when none is found.
inline bool installTestFont(const std::filesystem::path& dir) {
    const char* candidates[] = {
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* c : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(c, ec)) continue;
        std::filesystem::create_directories(dir / "fonts", ec);
        std::filesystem::copy_file(c, dir / "fonts" / "Arial.ttf",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (!ec) return true;
    }
    return false;
}

}  // namespace enginetest
