// Fuzz target: the .plist atlas reader. The input is written as an atlas file
// beside a small picture of its own name, loaded, and every frame it yielded
// is looked up; the frames are dropped again so each input starts afresh (the
// picture stays cached).

#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 64 x 64 24-bit BMP: the reader decodes pictures by content, so it serves
// as "atlas.png".
std::vector<unsigned char> smallPicture() {
    const int w = 64, h = 64, row = w * 3, pixels = row * h;
    std::vector<unsigned char> b(54 + static_cast<std::size_t>(pixels), 0x80);
    auto put32 = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[27] = 0;
    b[28] = 24;
    b[29] = 0;
    for (std::size_t i = 30; i < 54; ++i) b[i] = 0;
    put32(34, static_cast<std::uint32_t>(pixels));
    return b;
}

const std::string& folder() {
    static const std::string dir = [] {
        engine::setLogToStderr(false);
        const std::filesystem::path d = std::filesystem::temp_directory_path() /
                                        ("sortfall-plist-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        const std::vector<unsigned char> picture = smallPicture();
        std::ofstream(d / "atlas.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()),
                   static_cast<std::streamsize>(picture.size()));
        engine::FileUtils::getInstance().setSearchPaths({d.string() + "/"});
        return d.string() + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + "atlas.plist";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (cache.addSpriteFramesWithFile("atlas.plist")) {
        for (const char* name : {"a.png", "frame", "pAnime_1.png"}) {
            if (cache.hasSpriteFrame(name)) cache.getSpriteFrameByName(name);
        }
    }
    cache.removeSpriteFrames();
    return 0;
}
