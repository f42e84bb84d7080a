#pragma once
// Real picture files for tests: a 24-bit BMP whose pixel (x, y), counted from
// the top left, is colour(x, y). SDL_image decodes it like any shipped picture.

#include "engine/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace enginetest {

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
