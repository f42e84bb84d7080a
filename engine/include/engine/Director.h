#pragma once
// Runs the scenes and the frame loop. The backend calls mainLoopStep once per
// frame while animating (after advancing the Clock), then drawScene, and feeds
// input through handleTouch and handleKey. A scene change is a 0.2 s fade
// through black: the old scene fades out for 0.1 s, is swapped for the new one
// at the next frame step, which then fades in; touches and keys are dropped
// during the fade. Changes asked for during a frame step take effect at the
// start of the next one.
//
// Touch is single touch: while one finger is down, the touches of any other
// finger are ignored. A scene replaced from inside a touch handler cancels
// the touch once that dispatch is over, so no handler hears of the cancel
// while its own callback still runs. While the running scene holds a window
// (Node::setWindow), a touch began reaches only the handlers that are its
// topmost window or lie inside it.

#include "engine/Geometry.h"
#include "engine/Key.h"
#include "engine/KeyFocus.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

#include <cstdint>
#include <vector>

namespace engine {

class Renderer;
class Texture;

enum class ResolutionPolicy { ExactFit };

class Director {
  public:
    static constexpr float kSceneFadeSeconds = 0.2f;

    static Director& getInstance();

    // The first scene enters at once.
    void runWithScene(RefPtr<Scene> scene);
    void replaceScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene asked for by replaceScene that takes the running one's place
    // at the end of the fade-out; null when none is on its way. The running
    // scene still runs its frames meanwhile.
    Scene* getNextScene() const { return next_.get(); }
    bool isInSceneFade() const { return fade_ != Fade::None; }
    // The running scene's topmost window (Node::findTopmostWindow), or null.
    Node* getTopmostWindow() const { return running_ ? running_->findTopmostWindow() : nullptr; }

    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getVisibleSize() const { return design_; }
    Point getVisibleOrigin() const { return Point(); }
    Size getWinSize() const { return design_; }
    void setFrameSize(int pixelsWide, int pixelsHigh);
    Size getFrameSize() const;
    // Window pixels (origin top left, y down) to design units (y up).
    Point convertToGL(const Point& windowPixel) const;
    Point convertToUI(const Point& designPoint) const;  // the other way

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    void mainLoopStep(float dt);
    void drawScene(Renderer& renderer);
    // The black cover over the scene, 0 (none) to 255.
    std::uint8_t fadeOpacity() const;

    // `finger` tells the backend's fingers apart; one that does not know
    // them passes 0. A began from the finger that is down already means its
    // end was lost: the old touch is cancelled first.
    void handleTouch(TouchPhase phase, const Point& designPoint, int finger = 0);
    // Back and Menu go to the running scene's layers with the keypad on, any
    // other key to those with the keyboard on, in tree order (parents first).
    // The layers are taken before the first hears the key: one added by a
    // handler hears it next time, one that stops running or turns its input
    // off meanwhile hears nothing more.
    void handleKey(KeyCode key);
    TouchDispatcher& getTouchDispatcher() { return dispatcher_; }
    // The keyboard's focus ring: handleKey offers it every key first.
    KeyFocus& getKeyFocus() { return focus_; }
    Scheduler& getScheduler() { return scheduler_; }

    // Drops the scenes, touch handlers, timers, actions and cached frames and
    // animations; back to the start-up settings (tests).
    void reset();

    // False once the Director has been destroyed at program exit, so nodes
    // that outlive it let go without calling it.
    static bool isAlive();

    // A layer left the running scene or was hidden in it (a window closed):
    // at the start of the next frame step, the pictures it holds that nothing
    // of the live screens uses are given back. A picture nothing holds any
    // more leaves the caches; one that only closed (hidden) windows still
    // hold gives back its pixels, made anew if such a window is ever drawn
    // again. Then the allocator returns the freed pages to the system.
    void windowClosed(Node& window);

  private:
    Director();
    ~Director();
    enum class Fade { None, Out, In };
    void swapScenes();
    void releaseClosedPictures();
    // Exits and releases the running and pending scenes, then empties the
    // dispatcher and scheduler.
    void dropScenes();
    void cancelTouch();
    void dispatchTouch(TouchPhase phase);

    // Declared first so they outlast the scenes when the Director goes.
    TouchDispatcher dispatcher_;
    Scheduler scheduler_;
    KeyFocus focus_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::vector<RefPtr<Texture>> closedPictures_;  // held by windows closed since the last step
    Fade fade_ = Fade::None;
    double fadeElapsed_ = 0.0;
    Size design_{640.f, 1136.f};
    int frameW_ = 0;
    int frameH_ = 0;
    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool endRequested_ = false;
    bool touchDown_ = false;
    int finger_ = 0;              // the finger that is down
    bool dispatching_ = false;    // inside a touch dispatch
    bool cancelPending_ = false;  // a scene change asked to cancel during it
    Touch touch_;
};

}  // namespace engine
