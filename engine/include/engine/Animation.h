#pragma once
// A frame animation: sprite frames shown in turn, `delayPerUnit` seconds each,
// `loops` times. The sprite shows its own frame again when the animation ends
// or is stopped, unless setRestoreOriginalFrame(false) asks it to stay on the
// last frame shown. AnimationCache keeps animations by name.

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Animation : public Ref {
  public:
    static RefPtr<Animation> create();
    static RefPtr<Animation> createWithSpriteFrames(std::vector<RefPtr<SpriteFrame>> frames,
                                                    float delayPerUnit, int loops = 1);
    void addSpriteFrame(RefPtr<SpriteFrame> frame);
    // A whole picture file as one frame; false (one log line) when it cannot load.
    bool addSpriteFrameWithFile(const std::string& file);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(int loops) { loops_ = loops < 1 ? 1 : loops; }
    int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

    Animation() = default;

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.f;
    int loops_ = 1;
    bool restore_ = true;
};

class AnimationCache {
  public:
    static AnimationCache& getInstance();
    void addAnimation(RefPtr<Animation> animation, const std::string& name);
    RefPtr<Animation> getAnimation(const std::string& name) const;  // null if unknown
    void removeAnimation(const std::string& name);
    void removeAll();

  private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
