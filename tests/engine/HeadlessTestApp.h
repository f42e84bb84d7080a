#pragma once
// For tests that run a small scene offscreen: an Application whose launch hook
// is a lambda and whose background/foreground hooks count, the system's
// Liberation Sans installed as the resource "fonts/Arial.ttf" of a temporary
// folder, and a BMP writer that takes a colour per pixel.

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
    bool applicationDidFinishLaunching() override { return onLaunch ? onLaunch() : true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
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

// A 24-bit BMP of w x h pixels, colour(x, y) with y from the top.
inline void writePatternBmp(const std::filesystem::path& path, int w, int h,
                            const std::function<engine::Color3B(int, int)>& colour) {
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    std::string f = "BM";
    auto put16 = [&](std::uint32_t v) {
        f.push_back(char(v & 0xff));
        f.push_back(char((v >> 8) & 0xff));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    put32(std::uint32_t(54 + rowBytes * h));
    put32(0);
    put32(54);
    put32(40);
    put32(std::uint32_t(w));
    put32(std::uint32_t(h));
    put16(1);
    put16(24);
    put32(0);
    put32(std::uint32_t(rowBytes * h));
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = h - 1; row >= 0; --row) {  // bottom-up
        for (int x = 0; x < w; ++x) {
            engine::Color3B c = colour(x, row);
            f.push_back(char(c.b));
            f.push_back(char(c.g));
            f.push_back(char(c.r));
        }
        for (int p = w * 3; p < rowBytes; ++p) f.push_back('\0');
    }
    std::ofstream(path, std::ios::binary) << f;
}

}  // namespace enginetest
