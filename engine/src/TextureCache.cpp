#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

struct CacheState {
    std::map<std::string, RefPtr<Texture>> byPath;
    std::set<std::string> missing;  // names already reported, so a missing picture logs once
    // Full paths of the names found, for the search paths they were found
    // with: pictures shown again and again (every falling word's tile) skip
    // the file system probes of the search while they are held.
    std::map<std::string, std::string> found;
    std::vector<std::string> foundWith;
    // Pictures kept ready, by name, with the number of keepReady calls not
    // yet let go.
    std::map<std::string, std::pair<RefPtr<Texture>, int>> kept;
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
    FileUtils& files = FileUtils::getInstance();
    if (state.foundWith != files.searchPaths()) {
        state.found.clear();
        state.foundWith = files.searchPaths();
    }
    // A picture still held is the one its name found last time.
    auto known = state.found.find(fileName);
    if (known != state.found.end()) {
        auto held = state.byPath.find(known->second);
        if (held != state.byPath.end()) return held->second;
    }
    std::string full = files.fullPathForFilename(fileName);
    if (full.empty()) {
        if (state.missing.insert(fileName).second)
            logWarning("cannot find picture: %s", fileName.c_str());
        return nullptr;
    }
    auto it = state.byPath.find(full);
    if (it != state.byPath.end()) {
        state.found[fileName] = full;
        return it->second;
    }
    if (state.missing.count(full)) return nullptr;
    RefPtr<Texture> texture = Texture::createFromFile(full);  // logs when it fails
    if (!texture) {
        state.missing.insert(full);
        return nullptr;
    }
    state.byPath[full] = texture;
    state.found[fileName] = full;
    return texture;
}

void TextureCache::preloadImage(const std::string& fileName) {
    CacheState& state = cacheState();
    const std::string full = FileUtils::getInstance().fullPathForFilename(fileName);
    if (full.empty() || state.missing.count(full)) return;
    const auto held = state.byPath.find(full);
    if (held != state.byPath.end() && held->second->holdsPixels()) return;
    Texture::decodeAhead(full);
}

void TextureCache::dropPreload(const std::string& fileName) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(fileName);
    if (!full.empty()) Texture::dropDecodeAhead(full);
}

bool TextureCache::keepReady(const std::string& fileName) {
    CacheState& state = cacheState();
    auto it = state.kept.find(fileName);
    if (it != state.kept.end()) {
        ++it->second.second;
        return true;
    }
    RefPtr<Texture> picture = addImage(fileName);
    if (!picture) return false;
    picture->prepare();
    state.kept[fileName] = {picture, 1};
    return true;
}

void TextureCache::letGo(const std::string& fileName) {
    CacheState& state = cacheState();
    auto it = state.kept.find(fileName);
    if (it == state.kept.end() || --it->second.second > 0) return;
    const Texture* picture = it->second.first.get();
    state.kept.erase(it);
    // Held by nothing but the cache now: it goes at once.
    removeUnusedTextures({picture});
}

void TextureCache::addKeptReady(std::set<const Texture*>& pictures) const {
    for (const auto& entry : cacheState().kept) pictures.insert(entry.second.first.get());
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

bool TextureCache::removeUnusedTextures(const std::set<const Texture*>& only) {
    CacheState& state = cacheState();
    bool dropped = false;
    for (auto it = state.byPath.begin(); it != state.byPath.end();) {
        if (it->second->referenceCount() == 1 && only.count(it->second.get())) {
            it = state.byPath.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

void TextureCache::removeAll() {
    CacheState& state = cacheState();
    state.byPath.clear();
    state.missing.clear();
    state.kept.clear();
    Texture::dropDecodesAhead();
}

}  // namespace engine
