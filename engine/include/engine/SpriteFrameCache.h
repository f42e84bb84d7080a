#pragma once
// Named sprite frames, loaded from .plist atlases (an XML property list with
// "frames" and "metadata" dictionaries; the texture is metadata's
// textureFileName beside the plist, or the plist's name with ".png"). A file
// that cannot be read or parsed gives one log line naming it and adds nothing.

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the atlas; false (and one log line) when it fails.
    // Loading the same file again does nothing.
    bool addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    // Null, with one log line naming the frame, when there is none.
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrames();

  private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
};

}  // namespace engine
