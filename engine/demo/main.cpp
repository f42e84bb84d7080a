// A square that follows the finger, a falling word, and a counter of taps.
// The back key ends the program.

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <iostream>
#include <string>

namespace {

using namespace engine;

// Shows the engine driving a small interactive scene. The main function parses the options and
// hands a DemoApp to runApplication; its launch hook sets up the Director and runs a scene holding
// one DemoLayer. That layer builds its children in init, which must succeed first because update
// and the touch handlers use the child pointers stored there without checking them.
class DemoLayer : public Layer {
  public:
    static RefPtr<DemoLayer> create() { return makeRef<DemoLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        auto background =
            Sprite::createWithTexture(Texture::createSolid(640, 1136, Color4B{30, 40, 70, 255}));
        background->setPosition(320, 568);
        // Order -1 puts the backdrop behind the square at 1 and the two labels at 2.
        addChild(background, -1);

        auto square =
            Sprite::createWithTexture(Texture::createSolid(120, 120, Color4B{230, 120, 40, 255}));
        square->setPosition(320, 400);
        // A plain pointer, usable only while the square remains a child of this layer; the local
        // reference ends with init.
        square_ = square.get();
        addChild(square, 1);

        auto word = LabelTTF::create("falling", "Arial", 48);
        word->setPosition(320, 1100);
        word_ = word.get();
        addChild(word, 2);

        // Left alignment in a fixed 600-wide box keeps the text's start in place as the count
        // gains digits.
        auto counter = LabelTTF::create("taps: 0", "Arial", 32, Size(600, 50), TextHAlign::Left);
        counter->setPosition(320, 60);
        counter_ = counter.get();
        addChild(counter, 2);

        setTouchEnabled(true);
        setKeypadEnabled(true);
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        Point p = word_->getPosition();
        // Scaling by dt keeps the speed independent of the frame rate: at 240 units a second, the
        // 1000 units from 1100 down to 100 take about 4.2 seconds.
        p.y -= 240.f * dt;
        if (p.y < 100) p.y = 1100;
        word_->setPosition(p);
        square_->setRotation(square_->getRotation() + 45.f * dt);
    }

    bool onTouchBegan(Touch& touch) override {
        square_->setPosition(touch.getLocation());
        // The count goes up before it is shown, so the first tap reads "taps: 1".
        counter_->setString("taps: " + std::to_string(++taps_));
        return true;
    }
    void onTouchMoved(Touch& touch) override { square_->setPosition(touch.getLocation()); }
    void onBackKey() override { Director::getInstance().end(); }

  private:
    Sprite* square_ = nullptr;
    LabelTTF* word_ = nullptr;
    LabelTTF* counter_ = nullptr;
    int taps_ = 0;
};

class DemoApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director& d = Director::getInstance();
        // The layer's fixed coordinates rely on this size: its 640 x 1136 backdrop is placed at
        // the middle, (320, 568).
        d.setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
        d.setAnimationInterval(1.0 / 60.0);
        auto scene = Scene::create();
        scene->addChild(DemoLayer::create());
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        log("demo: background");
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log("demo: foreground");
        Director::getInstance().startAnimation();
    }
};

}  // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!parseRunOptions(argc, argv, options, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    // Help is answered before any application object exists, and counts as success, unlike the 2
    // returned for bad options.
    if (options.help) {
        std::cout << runOptionsHelp(options.title);
        return 0;
    }
    DemoApp app;
    return runApplication(app, options);
}
