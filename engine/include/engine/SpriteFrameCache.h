#pragma once
// Named sprite frames, loaded from .plist atlases (an XML property list with
// "frames" and "metadata" dictionaries; the texture is metadata's
// textureFileName beside the plist, or the plist's name with ".png"). A file
// that cannot be read or parsed gives one log line naming it and adds nothing.

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the atlas; false (and one log line) when it fails.
    // Loading the same file again does nothing.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Starts decoding the atlas's picture on a worker thread, so that the
    // addSpriteFramesWithFile that follows takes the pixels instead of
    // decoding them (TextureCache::preloadImage). Quiet: a missing or broken
    // atlas is logged when it is added.
    void preloadSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    // Null, with one log line naming the frame, when there is none.
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrames();
    // Forgets every atlas none of whose frames, nor its picture, is held by
    // anything but the caches, so the picture's memory can go (loading the
    // atlas again reads it anew). The Director calls it after each change of
    // scene: a screen that takes frames from an atlas loads that atlas itself.
    void removeUnusedSpriteFrames();

  private:
    SpriteFrameCache() = default;
    // One loaded atlas: its picture and the names of its frames.
    struct Atlas {
        const Texture* texture = nullptr;
        std::vector<std::string> names;
    };
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, Atlas> loadedFiles_;  // by full path
};

}  // namespace engine
