/*
 * Builds lists of sprite frames with a delay and a loop count, and keeps finished animations by
 * name in one process-wide cache. Neither way of adding a frame lets a null one into frames_.
 */
#include "engine/Animation.h"

#include "engine/Texture.h"

namespace engine {

RefPtr<Animation> Animation::create() {
    return RefPtr<Animation>(new Animation());
}

RefPtr<Animation> Animation::createWithSpriteFrames(std::vector<RefPtr<SpriteFrame>> frames,
                                                    float delayPerUnit, int loops) {
    RefPtr<Animation> a = create();
    // Null entries are skipped, so the animation can hold fewer frames than the vector did.
    for (auto& f : frames) a->addSpriteFrame(std::move(f));
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (frame) frames_.push_back(std::move(frame));
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    RefPtr<SpriteFrame> f = SpriteFrame::create(TextureCache::getInstance().addImage(file));
    if (!f) return false;  // the texture cache logged it
    frames_.push_back(std::move(f));
    return true;
}

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(RefPtr<Animation> animation, const std::string& name) {
    // A null animation leaves an entry already under this name untouched; any other replaces it.
    if (animation) animations_[name] = std::move(animation);
}

RefPtr<Animation> AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    // An unknown name gives null and adds no entry.
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAll() {
    animations_.clear();
}

}  // namespace engine
