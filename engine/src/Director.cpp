#include "engine/Director.h"

#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {
constexpr double kHalfFade = Director::kSceneFadeSeconds / 2.0;
constexpr double kEpsilon = 1e-6;  // frame times summed in float land a hair short
bool g_alive = false;

bool isPhoneKey(KeyCode key) {
    return key == KeyCode::Back || key == KeyCode::Menu;
}

// The layer listens for the key: the keypad for the phone's keys, the
// keyboard for the rest.
bool listensFor(const Layer& layer, KeyCode key) {
    if (!layer.isRunning()) return false;
    return isPhoneKey(key) ? layer.isKeypadEnabled() : layer.isKeyboardEnabled();
}

void collectKeyLayers(Node* node, KeyCode key, std::vector<RefPtr<Layer>>& out) {
    if (auto* layer = dynamic_cast<Layer*>(node))
        if (listensFor(*layer, key)) out.emplace_back(layer);
    for (const auto& c : node->getChildren()) collectKeyLayers(c.get(), key, out);
}

// The picture a node draws, or null.
Texture* pictureOf(const Node& node) {
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) return sprite->getTexture();
    if (auto* label = dynamic_cast<const LabelTTF*>(&node)) return label->getTexture();
    if (auto* digits = dynamic_cast<const LabelAtlas*>(&node)) return digits->getTexture();
    if (auto* bar = dynamic_cast<const ProgressTimer*>(&node))
        return bar->getSprite() ? bar->getSprite()->getTexture() : nullptr;
    return nullptr;
}

// Calls `use` with every picture under `node`; with `skipClosed`, the
// subtrees of hidden layers (closed windows) are left out, but hidden nodes of
// any other kind (a pressed image, a toggle's other state) are not: their
// pictures are the screen's, shown at any moment.
template <class Use>
void forEachPicture(const Node& node, bool skipClosed, const Use& use) {
    if (skipClosed && !node.isVisible() && dynamic_cast<const Layer*>(&node)) return;
    if (Texture* picture = pictureOf(node)) use(picture);
    for (const auto& c : node.getChildren()) forEachPicture(*c, skipClosed, use);
}
}  // namespace

Director::Director() {
    g_alive = true;
#ifdef __GLIBC__
    // Pictures are large blocks: keep them mapped one by one (glibc would
    // otherwise raise this bound after the first free and carve later
    // pictures out of the heap, where a freed one can stay resident), so the
    // memory of a picture given back returns to the system with it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

Director::~Director() {
    // The scenes go while the scheduler and dispatcher still exist. Other
    // caches may be gone already at program exit, so they are left alone.
    dropScenes();
    g_alive = false;
}

void Director::dropScenes() {
    RefPtr<Scene> old = std::move(running_);
    next_.reset();
    if (old) {
        old->exitRunning();
        old->cleanup();
    }
    old.reset();
    closedPictures_.clear();
    dispatcher_.clear();
    scheduler_.clear();
}

bool Director::isAlive() {
    return g_alive;
}

Director& Director::getInstance() {
    static Director director;
    return director;
}

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->enterRunning();
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    next_ = std::move(scene);
    switch (fade_) {
        case Fade::None:
            cancelTouch();  // the old scene's claimers hear no more of this touch
            fade_ = Fade::Out;
            fadeElapsed_ = 0.0;
            break;
        case Fade::Out:
            break;  // the latest request wins at the swap
        case Fade::In:
            // Turn back towards black from the current darkness.
            fade_ = Fade::Out;
            fadeElapsed_ = std::max(0.0, kHalfFade - fadeElapsed_);
            break;
    }
}

void Director::swapScenes() {
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    if (old) {
        old->exitRunning();
        old->cleanup();
    }
    if (running_) running_->enterRunning();
    focus_.forgetScene();
    // The screen left behind goes (after the new one has entered, as it always
    // did) and gives back the atlases and pictures that the new one does not
    // use; then the allocator returns the freed pages to the system, so the
    // resident size follows what the live screen holds.
    old.reset();
    closedPictures_.clear();  // the old screen's windows went with it
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Director::windowClosed(Node& window) {
    forEachPicture(window, false,
                   [this](Texture* picture) { closedPictures_.emplace_back(picture); });
}

void Director::releaseClosedPictures() {
    std::set<const Texture*> live;
    const auto addLive = [&live](Texture* picture) { live.insert(picture); };
    if (running_) forEachPicture(*running_, true, addLive);
    if (next_) forEachPicture(*next_, true, addLive);
    TextureCache::getInstance().addKeptReady(live);
    std::set<const Texture*> closed;
    for (const RefPtr<Texture>& picture : closedPictures_)
        if (!live.count(picture.get())) closed.insert(picture.get());
    closedPictures_.clear();  // a picture that nothing else holds goes now
    if (closed.empty()) return;
    // One only the caches hold leaves them; one that closed windows still in
    // the tree hold (and nothing live) gives back its pixels.
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures(closed);
    std::set<Texture*> hidden;
    if (running_)
        forEachPicture(*running_, false, [&](Texture* picture) {
            if (closed.count(picture)) hidden.insert(picture);
        });
    for (Texture* picture : hidden) picture->releasePixels();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
    if (w > 0.f && h > 0.f) design_ = Size(w, h);
}

void Director::setFrameSize(int pixelsWide, int pixelsHigh) {
    frameW_ = std::max(0, pixelsWide);
    frameH_ = std::max(0, pixelsHigh);
}

Size Director::getFrameSize() const {
    if (frameW_ <= 0 || frameH_ <= 0) return design_;
    return Size(float(frameW_), float(frameH_));
}

Point Director::convertToGL(const Point& windowPixel) const {
    const Size frame = getFrameSize();
    const float sx = design_.width / frame.width;
    const float sy = design_.height / frame.height;
    return Point(windowPixel.x * sx, design_.height - windowPixel.y * sy);
}

Point Director::convertToUI(const Point& designPoint) const {
    const Size frame = getFrameSize();
    const float sx = frame.width / design_.width;
    const float sy = frame.height / design_.height;
    return Point(designPoint.x * sx, (design_.height - designPoint.y) * sy);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) interval_ = seconds;
}

void Director::mainLoopStep(float dt) {
    if (!(dt >= 0.f)) dt = 0.f;
    if (!closedPictures_.empty()) releaseClosedPictures();
    // A scene change asked for during the last step happens here, before
    // anything of the frame runs.
    if (fade_ != Fade::None) {
        fadeElapsed_ += dt;
        if (fade_ == Fade::Out && fadeElapsed_ + kEpsilon >= kHalfFade) {
            fadeElapsed_ = std::max(0.0, fadeElapsed_ - kHalfFade);
            fade_ = Fade::In;
            swapScenes();
        }
        if (fade_ == Fade::In && fadeElapsed_ + kEpsilon >= kHalfFade) {
            fade_ = Fade::None;
            fadeElapsed_ = 0.0;
        }
    }
    scheduler_.update(dt);
}

std::uint8_t Director::fadeOpacity() const {
    const double f = std::clamp(fadeElapsed_ / kHalfFade, 0.0, 1.0);
    switch (fade_) {
        case Fade::Out:
            return std::uint8_t(std::lround(255.0 * f));
        case Fade::In:
            return std::uint8_t(std::lround(255.0 * (1.0 - f)));
        case Fade::None:
            break;
    }
    return 0;
}

void Director::drawScene(Renderer& renderer) {
    if (running_) {
        RefPtr<Scene> hold = running_;
        hold->visit(renderer, AffineTransform());
        if (fade_ == Fade::None) focus_.draw(renderer, *hold, getTopmostWindow());
    }
    if (fade_ != Fade::None) {
        Color4B black;
        black.a = fadeOpacity();
        renderer.fillRect(Rect(Point(), design_), black);
    }
}

void Director::cancelTouch() {
    if (!touchDown_) return;
    if (dispatching_) {
        // A handler's callback is running: it hears the cancel after it.
        cancelPending_ = true;
        return;
    }
    touchDown_ = false;
    dispatchTouch(TouchPhase::Cancelled);
}

void Director::dispatchTouch(TouchPhase phase) {
    dispatching_ = true;
    // A began reaches only the topmost window of the running scene, when
    // there is one; nothing beneath it answers.
    const Node* window = phase == TouchPhase::Began ? getTopmostWindow() : nullptr;
    dispatcher_.dispatch(phase, touch_, window);
    dispatching_ = false;
    if (cancelPending_) {
        cancelPending_ = false;
        cancelTouch();
    }
}

void Director::handleTouch(TouchPhase phase, const Point& designPoint, int finger) {
    if (fade_ != Fade::None) return;              // no touches while the scene changes
    if (dispatching_) return;                     // fed from inside a handler: not a finger
    if (touchDown_ && finger != finger_) return;  // single touch: another finger
    switch (phase) {
        case TouchPhase::Began:
            if (finger != KeyFocus::kFinger) focus_.hide();  // a finger, not the ring's press
            if (touchDown_) {
                cancelTouch();                    // a lost end: close the old touch first
                if (fade_ != Fade::None) return;  // its cancel changed the scene
            }
            touch_.begin(0, designPoint);
            touchDown_ = true;
            finger_ = finger;
            dispatchTouch(TouchPhase::Began);
            break;
        case TouchPhase::Moved:
            if (!touchDown_) return;
            touch_.moveTo(designPoint);
            dispatchTouch(TouchPhase::Moved);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!touchDown_) return;
            touch_.moveTo(designPoint);
            touchDown_ = false;
            dispatchTouch(phase);
            break;
    }
}

void Director::handleKey(KeyCode key) {
    if (fade_ != Fade::None || !running_) return;
    RefPtr<Scene> scene = running_;
    if (focus_.handleKey(*scene, getTopmostWindow(), key)) return;
    std::vector<RefPtr<Layer>> layers;
    collectKeyLayers(scene.get(), key, layers);
    for (const auto& l : layers) {
        if (!listensFor(*l, key)) continue;  // changed by an earlier one
        if (key == KeyCode::Back)
            l->onBackKey();
        else if (key == KeyCode::Menu)
            l->onMenuKey();
        else
            l->onKeyDown(key);
    }
}

void Director::reset() {
    fade_ = Fade::None;
    fadeElapsed_ = 0.0;
    touchDown_ = false;
    finger_ = 0;
    dispatching_ = false;
    cancelPending_ = false;
    dropScenes();
    focus_.reset();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    AnimationCache::getInstance().removeAll();
    design_ = Size(640.f, 1136.f);
    frameW_ = frameH_ = 0;
    interval_ = 1.0 / 60.0;
    animating_ = true;
    endRequested_ = false;
    touch_ = Touch();
}

}  // namespace engine
