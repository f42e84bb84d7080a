/*
 * Plays the opening logo and hands over to the main menu. init loads the atlas, stacks the black,
 * white and figure sprites by z order and starts the figure animation. onEnter then schedules
 * delAnima1, which counts frames and compares getTime with three thresholds. The member sprite
 * pointers are plain ones and rely on the layer holding its children.
 */
#include "shell/LOGO.h"

#include "shell/FirstInerface.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <vector>

namespace {
constexpr const char* kAtlas = "LOGO-hd.plist";
// At the launch's 1/60 s frame interval one time unit lasts half a second, so the handover at
// frame 91 comes after about 1.5 s. A slower frame rate stretches the thresholds with it.
constexpr float kFramesPerTimeUnit = 30.f;
// This is in real seconds, unlike the timeline: six pictures take 0.6 s.
constexpr float kFigureFrameSeconds = 0.1f;
}  // namespace

engine::RefPtr<LOGO> LOGO::create() {
    return engine::makeRef<LOGO>();
}

engine::RefPtr<engine::Scene> LOGO::scene() {
    return engine::Scene::createWith(create());
}

void LOGO::preloadPictures() {
    engine::SpriteFrameCache::getInstance().preloadSpriteFramesWithFile(kAtlas);
}

bool LOGO::init() {
    if (!Layer::init()) return false;
    // A missing atlas is logged by the cache; the sprites then stay empty and
    // the timeline still hands over to the menu.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(kAtlas);

    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    const float w = size.width;
    const float h = size.height;

    engine::RefPtr<engine::Sprite> black = engine::Sprite::createWithSpriteFrameName("bBlack.PNG");
    black->setPosition(w / 2, h / 2);
    addChild(black, 5);

    engine::RefPtr<engine::Sprite> white =
        engine::Sprite::createWithSpriteFrameName("bWhite_1.png");
    white->setPosition(w / 2 - 150, h / 2 - 90);
    // Unscaled, the flash is a bar beside the figure; it shows once it grows.
    white->setVisible(false);
    addChild(white, 6);
    white_ = white.get();

    engine::RefPtr<engine::Sprite> first =
        engine::Sprite::createWithSpriteFrameName("pAnime_1.png");
    first->setPosition(300, h / 2);
    addChild(first, 7);
    firstFigure_ = first.get();

    std::vector<engine::RefPtr<engine::SpriteFrame>> figure;
    // Pictures 1 to 6 form the animation; the seventh is the separate last figure. A name the
    // atlas lacks is skipped, which shortens the animation.
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pAnime_%d.png", i);
        if (engine::RefPtr<engine::SpriteFrame> frame = frames.getSpriteFrameByName(name))
            figure.push_back(frame);
    }
    engine::RefPtr<engine::Animation> animation =
        engine::Animation::createWithSpriteFrames(figure, kFigureFrameSeconds, 1);
    if (engine::RefPtr<engine::Animate> animate = engine::Animate::create(animation))
        firstFigure_->runAction(animate);

    engine::RefPtr<engine::Sprite> last = engine::Sprite::createWithSpriteFrameName("pAnime_7.png");
    last->setPosition(300, h / 2);
    last->setVisible(false);
    addChild(last, 8);
    lastFigure_ = last.get();

    frameCount_ = 0;
    startTime_ = getTime();
    return true;
}

void LOGO::onEnter() {
    Layer::onEnter();
    schedule("delAnima1", [this](float dt) { delAnima1(dt); });
}

float LOGO::getTime() const {
    return static_cast<float>(frameCount_) / kFramesPerTimeUnit;
}

void LOGO::delAnima1(float) {
    ++frameCount_;
    const float t = getTime();
    // 12 / 30 is not above 0.4, so growth starts at frame 13. It lasts 0.8 s, about 48 frames at
    // full rate, and so ends before the handover at frame 91.
    if (t > 0.4f && !scaleStarted_) {
        white_->setVisible(true);
        white_->runAction(engine::ScaleTo::create(0.8f, 13.f, 20.f));
        scaleStarted_ = true;
    }
    // At z 8 the last figure is drawn over the first one, which stays visible beneath it.
    if (t > 1.f && !lastFigure_->isVisible()) lastFigure_->setVisible(true);
    if (t > 3.f && !handedOver_) {
        // The layer may go on ticking while the Director fades to the menu; without this flag each
        // further frame would build and request another menu scene.
        handedOver_ = true;
        engine::Director::getInstance().replaceScene(FirstInerface::scene());
    }
}
