#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include <map>
#include <set>

namespace engine {
namespace {

struct CacheState {
    std::map<std::string, RefPtr<Texture>> byPath;
    std::set<std::string> missing;  // names already reported, so a missing picture logs once
};

CacheState& cacheState() {
    static CacheState state;
    return state;
}

}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

RefPtr<Texture> TextureCache::addImage(const std::string& fileName) {
    CacheState& state = cacheState();
    std::string full = FileUtils::getInstance().fullPathForFilename(fileName);
    if (full.empty()) {
        if (state.missing.insert(fileName).second)
            logWarning("cannot find picture: %s", fileName.c_str());
        return nullptr;
    }
    auto it = state.byPath.find(full);
    if (it != state.byPath.end()) return it->second;
    if (state.missing.count(full)) return nullptr;
    RefPtr<Texture> texture = Texture::createFromFile(full);  // logs when it fails
    if (!texture) {
        state.missing.insert(full);
        return nullptr;
    }
    state.byPath[full] = texture;
    return texture;
}

void TextureCache::removeUnusedTextures() {
    CacheState& state = cacheState();
    for (auto it = state.byPath.begin(); it != state.byPath.end();) {
        if (it->second->referenceCount() == 1) {
            it = state.byPath.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    CacheState& state = cacheState();
    state.byPath.clear();
    state.missing.clear();
}

}  // namespace engine
