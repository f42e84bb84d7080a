#pragma once
// The application object. The game derives from it; the backend calls the hooks:
// applicationDidFinishLaunching once when the loop starts (return false to quit),
// applicationDidEnterBackground when the window is minimised (or the script says
// "background"), applicationWillEnterForeground when it comes back, and
// applicationDidLoseFocus when the desktop window stops being the one the
// player types into while it stays on screen (not when it is minimised).

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();  // the one that exists, or null

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidLoseFocus() {}
};

}  // namespace engine
