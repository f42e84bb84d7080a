#include "engine/Runner.h"

#include "SdlRenderer.h"

#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameStepper.h"
#include "engine/Gamepad.h"
#include "engine/Headless.h"
#include "engine/InstanceLock.h"
#include "engine/Letterbox.h"
#include "engine/Log.h"
#include "engine/RenderResources.h"
#include "engine/SafeFile.h"
#include "engine/UserDefault.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace engine {
namespace {

bool parseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 5) {
            return false;
        }
        out = std::atoi(s.c_str());
        return out >= 1 && out <= 16384;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

std::string baseName(const char* path) {
    std::string s = path ? path : "";
    std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// A window that fits the usable screen at the design aspect, 90% of its height.
void fitWindow(int& w, int& h, float designW, float designH) {
    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        usable = SDL_Rect{0, 0, 720, 1280};
    }
    h = std::max(200, int(usable.h * 0.9f));
    w = int(float(h) * designW / designH);
    if (w > usable.w * 0.9f) {
        w = std::max(100, int(usable.w * 0.9f));
        h = int(float(w) * designH / designW);
    }
}

// The engine's key for an SDL key the game may take (arrows, space, letters).
bool keyForSdl(SDL_Keycode sym, KeyCode& key) {
    static const struct {
        SDL_Keycode sym;
        KeyCode key;
    } kKeys[] = {{SDLK_LEFT, KeyCode::Left},
                 {SDLK_RIGHT, KeyCode::Right},
                 {SDLK_UP, KeyCode::Up},
                 {SDLK_DOWN, KeyCode::Down},
                 {SDLK_SPACE, KeyCode::Space}};
    for (const auto& k : kKeys) {
        if (k.sym != sym) continue;
        key = k.key;
        return true;
    }
    // SDL gives a letter key as the lower-case letter the keyboard's layout
    // puts on it, so A is the key marked A.
    if (sym >= SDLK_a && sym <= SDLK_z) return keyForLetter(static_cast<char>(sym), key);
    return false;
}

// The window's icon from the resources. An icon that is not there is no
// fault (not every program has one); one that cannot be decoded is logged.
void setWindowIcon(SDL_Window* window, const std::string& name) {
    if (name.empty()) return;
    FileUtils& files = FileUtils::getInstance();
    const std::string full = files.fullPathForFilename(name);
    if (full.empty() || !files.isFileExist(full)) return;
    SDL_Surface* icon = IMG_Load(full.c_str());
    if (!icon) {
        log("cannot decode window icon %s: %s", full.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The window's size, place and full-screen state between runs: one "key
// value" a line in $XDG_CONFIG_HOME/NAME/window (~/.config/NAME/ without it),
// never in the save.
struct WindowPlace {
    int width = 0;
    int height = 0;
    bool placed = false;  // x and y hold where it stood
    int x = 0;
    int y = 0;
    bool fullscreen = false;
};

std::string windowMemoryPath(const std::string& name) {
    if (name.empty()) return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dir;
    if (config && config[0] == '/') {  // a relative one is ignored, as the XDG rules say
        dir = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        dir = std::string(home) + "/.config";
    } else {
        return {};
    }
    return dir + "/" + name + "/window";
}

bool readWindowPlace(const std::string& path, WindowPlace& place) {
    std::ifstream in(path);
    if (!in) return false;
    WindowPlace p;
    std::string key;
    long value = 0;
    bool hasX = false, hasY = false;
    while (in >> key >> value) {
        if (value < -100000 || value > 100000) return false;
        if (key == "width") p.width = int(value);
        if (key == "height") p.height = int(value);
        if (key == "x") hasX = true, p.x = int(value);
        if (key == "y") hasY = true, p.y = int(value);
        if (key == "fullscreen") p.fullscreen = value != 0;
    }
    if (!in.eof() || p.width <= 0 || p.height <= 0) return false;
    p.placed = hasX && hasY;
    place = p;
    return true;
}

void writeWindowPlace(const std::string& path, const WindowPlace& p) {
    std::ostringstream text;
    text << "width " << p.width << "\nheight " << p.height << "\n";
    if (p.placed) text << "x " << p.x << "\ny " << p.y << "\n";
    text << "fullscreen " << (p.fullscreen ? 1 : 0) << "\n";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string bytes = text.str();
    std::string error;
    if (!replaceFile(path, bytes.data(), bytes.size(), &error))
        reportSaveFailure("the window's size and place", path, error);
}

// The remembered size when it still fits a screen, and the place when the
// window would lie wholly on one.
bool fitsScreen(WindowPlace& p, int minW, int minH) {
    if (p.width < minW || p.height < minH) return false;
    SDL_Rect usable{};
    bool fits = false;
    for (int d = 0; d < SDL_GetNumVideoDisplays() && !fits; ++d)
        fits = SDL_GetDisplayUsableBounds(d, &usable) == 0 && p.width <= usable.w &&
               p.height <= usable.h;
    if (!fits) return false;
    if (p.placed) {
        bool onScreen = false;
        SDL_Rect bounds{};
        for (int d = 0; d < SDL_GetNumVideoDisplays() && !onScreen; ++d)
            onScreen = SDL_GetDisplayBounds(d, &bounds) == 0 && p.x >= bounds.x &&
                       p.y >= bounds.y && p.x + p.width <= bounds.x + bounds.w &&
                       p.y + p.height <= bounds.y + bounds.h;
        p.placed = onScreen;
    }
    return true;
}

class WindowLoop {
  public:
    // `opened` is the size and place the window was opened with (out of
    // full screen), until it shows another one.
    WindowLoop(Application& app, SDL_Window* window, SDL_Renderer* renderer,
               const WindowPlace& opened)
        : app_(app),
          window_(window),
          renderer_(renderer, Director::getInstance().getWinSize()),
          place_(opened) {
        renderer_.setLetterbox(true);
        notePlace();
    }

    // The window as it should come back: its size and place out of full
    // screen, and whether it is full screen now.
    WindowPlace place() {
        notePlace();
        WindowPlace p = place_;
        p.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        // Wayland tells no window where it stands.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && SDL_strcmp(driver, "wayland") == 0) p.placed = false;
        return p;
    }

    void run() {
        Director& director = Director::getInstance();
        Clock& clock = Clock::getInstance();
        const double freq = double(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        while (!director.isEndRequested()) {
            pollEvents();
            reportFocusLoss();
            if (director.isEndRequested()) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double elapsed = double(now - last) / freq;
            last = now;
            const double interval = director.getAnimationInterval();
            if (director.isAnimating()) {
                // Fixed steps of the interval, as offscreen: the clock moves
                // with each step, and time dropped by the catch-up cap still
                // reaches it, so wall seconds stay honest.
                const int steps = stepper_.advance(elapsed, interval);
                clock.advance(stepper_.dropped());
                for (int i = 0; i < steps && !director.isEndRequested(); ++i) {
                    // Input that came during a catch-up step reaches the game
                    // before the next one, as it would between frames.
                    if (i > 0) pollEvents();
                    if (director.isEndRequested() || !director.isAnimating()) break;
                    clock.advance(interval);
                    director.mainLoopStep(float(interval));
                }
            } else {
                // Stopped frames: the clock follows real time alone.
                stepper_.reset();
                clock.advance(elapsed);
            }
            if (!minimised_) draw();

            double wait = stepper_.untilNext(interval);
            if (!director.isAnimating() || minimised_) wait = std::max(wait, 0.05);
            wait -= double(SDL_GetPerformanceCounter() - now) / freq;
            if (wait > 0.0) SDL_Delay(Uint32(wait * 1000.0));
        }
    }

  private:
    void pollEvents() {
        // Once the game is to end (Ctrl+Q, the close button), the events
        // behind it are left unread.
        SDL_Event event;
        while (!Director::getInstance().isEndRequested() && SDL_PollEvent(&event)) handle(event);
    }

    void draw() {
        Director& director = Director::getInstance();
        renderer_.setDesignSize(director.getWinSize());
        renderer_.beginFrame();
        // The frame is the canvas's pixels inside the letterbox, so labels
        // are drawn as sharp as the canvas shows them.
        if (renderer_.outputWidth() != frameW_ || renderer_.outputHeight() != frameH_) {
            frameW_ = renderer_.outputWidth();
            frameH_ = renderer_.outputHeight();
            director.setFrameSize(frameW_, frameH_);
        }
        director.drawScene(renderer_);
        renderer_.finishFrame();
        SDL_RenderPresent(renderer_.sdl());
    }

    // Window coordinates (points) to design units, through the output pixels
    // so a HiDPI window maps the same way, and through the letterbox as it
    // lies in the window now. `onCanvas` tells a point on a bar apart.
    Point toDesign(int x, int y, bool* onCanvas = nullptr) {
        int winW = 1, winH = 1, outW = 1, outH = 1;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_.sdl(), &outW, &outH);
        if (onCanvas) *onCanvas = false;
        if (winW <= 0 || winH <= 0 || outW <= 0 || outH <= 0) return Point();
        const Size design = Director::getInstance().getWinSize();
        const Letterbox canvas = Letterbox::fit(outW, outH, design);
        if (canvas.width != frameW_ || canvas.height != frameH_) {
            frameW_ = canvas.width;
            frameH_ = canvas.height;
            Director::getInstance().setFrameSize(frameW_, frameH_);
        }
        // The centre of the pixel under the pointer.
        const float px = (float(x) + 0.5f) * float(outW) / float(winW) - 0.5f;
        const float py = (float(y) + 0.5f) * float(outH) / float(winH) - 0.5f;
        if (onCanvas) *onCanvas = canvas.contains(px, py);
        return canvas.toDesign(px, py, design);
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        const WindowPlace back = place_;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Out of full screen, the plain window's size is set again. Where no
        // window manager carries out the full screen (a bare X server), the X
        // window never grew, yet SDL keeps the screen's size as the window's
        // and the letterbox would be laid out for it, off the real window.
        if (full && back.width > 0 && back.height > 0 &&
            !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED))
            SDL_SetWindowSize(window_, back.width, back.height);
    }

    void goBackground() {
        if (backgrounded_) return;
        backgrounded_ = true;
        cancelTouch();
        app_.applicationDidEnterBackground();
    }

    void goForeground() {
        if (!backgrounded_) return;
        backgrounded_ = false;
        app_.applicationWillEnterForeground();
    }

    // Losing focus is told to the game only once it is clear that the window
    // was not minimised: X11 takes the focus away first and reports the
    // minimising a moment later.
    void reportFocusLoss() {
        if (!focusLossPending_) return;
        const double waited = double(SDL_GetPerformanceCounter() - focusLostAt_) /
                              double(SDL_GetPerformanceFrequency());
        if (waited < kFocusLossGrace) return;
        focusLossPending_ = false;
        if (minimised_ || backgrounded_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED))
            return;
        app_.applicationDidLoseFocus();
    }

    // Keeps the size and place of a plain window (not full screen, maximised
    // or minimised), the one to come back to.
    void notePlace() {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
        SDL_GetWindowSize(window_, &place_.width, &place_.height);
        SDL_GetWindowPosition(window_, &place_.x, &place_.y);
        place_.placed = true;
    }

    void cancelTouch() {
        if (!touchDown_) return;
        touchDown_ = false;
        Director::getInstance().handleTouch(TouchPhase::Cancelled, lastTouch_);
    }

    void handle(const SDL_Event& e) {
        Director& director = Director::getInstance();
        switch (e.type) {
            case SDL_QUIT:
                director.end();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !touchDown_) {
                    // A press on a bar touches nothing; once a touch is down,
                    // its moves and release reach it wherever they go, so no
                    // button stays held.
                    bool onCanvas = false;
                    const Point at = toDesign(e.button.x, e.button.y, &onCanvas);
                    if (!onCanvas) break;
                    touchDown_ = true;
                    lastTouch_ = at;
                    director.handleTouch(TouchPhase::Began, lastTouch_);
                }
                break;
            case SDL_MOUSEMOTION:
                if (touchDown_) {
                    lastTouch_ = toDesign(e.motion.x, e.motion.y);
                    director.handleTouch(TouchPhase::Moved, lastTouch_);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && touchDown_) {
                    touchDown_ = false;
                    lastTouch_ = toDesign(e.button.x, e.button.y);
                    director.handleTouch(TouchPhase::Ended, lastTouch_);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
                    director.end();  // as closing the window does
                    break;
                }
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_BACKSPACE:
                    case SDLK_AC_BACK:
                        director.handleKey(KeyCode::Back);
                        break;
                    case SDLK_MENU:
                        director.handleKey(KeyCode::Menu);
                        break;
                    case SDLK_F11:
                        toggleFullscreen();
                        break;
                    case SDLK_TAB:
                        director.handleKey((e.key.keysym.mod & KMOD_SHIFT) ? KeyCode::BackTab
                                                                           : KeyCode::Tab);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        if (e.key.keysym.mod & KMOD_ALT)
                            toggleFullscreen();
                        else
                            director.handleKey(KeyCode::Enter);
                        break;
                    default: {
                        KeyCode key = KeyCode::Back;
                        if (keyForSdl(e.key.keysym.sym, key)) director.handleKey(key);
                        break;
                    }
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        focusLossPending_ = false;
                        goBackground();
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        // X11 hides and shows a new window once while mapping
                        // it, so a hidden window only stops drawing; minimising
                        // is what sends the game to the background.
                        minimised_ = true;
                        focusLossPending_ = false;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        goForeground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        cancelTouch();
                        if (!minimised_ && !backgrounded_) {
                            focusLossPending_ = true;
                            focusLostAt_ = SDL_GetPerformanceCounter();
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MOVED:
                        notePlace();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusLossPending_ = false;  // it came straight back
                        break;
                    default:
                        break;
                }
                break;
            case SDL_AUDIODEVICEADDED:
                if (e.adevice.iscapture == 0) AudioEngine::getInstance().deviceAdded();
                break;
            case SDL_CONTROLLERDEVICEADDED:
                openController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                closeController(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                controllerButton(e.cbutton);
                break;
            case SDL_CONTROLLERAXISMOTION:
                controllerAxis(e.caxis);
                break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                // The renderer lost what it held: every texture is made again
                // from its source on its next draw, and the game hears it.
                rebuildRenderResources();
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                goBackground();
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                goForeground();
                break;
            default:
                break;
        }
    }

    // Controllers come and go while the game runs; each keeps its stick's state.
    struct Controller {
        SDL_GameController* sdl = nullptr;
        Gamepad pad;
        float x = 0.f, y = 0.f;
    };

    void openController(int deviceIndex) {
        SDL_GameController* sdl = SDL_GameControllerOpen(deviceIndex);
        if (!sdl) {
            logWarning("cannot open game controller %d: %s", deviceIndex, SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(sdl));
        if (controllers_.count(id) != 0) {
            SDL_GameControllerClose(sdl);  // told twice: at start and as an arrival
            return;
        }
        controllers_[id].sdl = sdl;
        logDebug("game controller: %s", SDL_GameControllerName(sdl));
    }

    void closeController(SDL_JoystickID id) {
        auto it = controllers_.find(id);
        if (it == controllers_.end()) return;
        SDL_GameControllerClose(it->second.sdl);
        controllers_.erase(it);
    }

  public:
    ~WindowLoop() {
        for (auto& c : controllers_) SDL_GameControllerClose(c.second.sdl);
    }

  private:
    void controllerButton(const SDL_ControllerButtonEvent& e) {
        static const struct {
            Uint8 sdl;
            PadButton button;
        } kButtons[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::A},
                        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
                        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
                        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
                        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
                        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down}};
        for (const auto& b : kButtons)
            if (b.sdl == e.button) Director::getInstance().handleKey(Gamepad::keyFor(b.button));
    }

    void controllerAxis(const SDL_ControllerAxisEvent& e) {
        auto it = controllers_.find(e.which);
        if (it == controllers_.end()) return;
        Controller& c = it->second;
        const float value = std::clamp(float(e.value) / 32767.f, -1.f, 1.f);
        if (e.axis == SDL_CONTROLLER_AXIS_LEFTX)
            c.x = value;
        else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY)
            c.y = -value;  // SDL's y grows downwards
        else
            return;
        KeyCode key = KeyCode::Back;
        if (c.pad.stickMoved(c.x, c.y, key)) Director::getInstance().handleKey(key);
    }

    Application& app_;
    SDL_Window* window_;
    SdlRenderer renderer_;
    std::map<SDL_JoystickID, Controller> controllers_;
    WindowPlace place_;
    FrameStepper stepper_;
    int frameW_ = 0;
    int frameH_ = 0;
    bool touchDown_ = false;
    Point lastTouch_;
    bool minimised_ = false;
    bool backgrounded_ = false;
    bool focusLossPending_ = false;
    Uint64 focusLostAt_ = 0;
    static constexpr double kFocusLossGrace = 0.3;  // seconds
};

// The data folder of a headless run without --data-dir: made on first use in
// $TMPDIR (or /tmp), removed with everything in it when the process exits,
// after the application object (whose profile saves into it) is gone.
class ScratchDataDir {
  public:
    ~ScratchDataDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() {
        if (!path_.empty() || failed_) return path_;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/sortfall-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            logError("cannot make a temporary data folder %s: %s", pattern.c_str(),
                     std::strerror(errno));
            failed_ = true;
            return path_;
        }
        path_ = pattern;
        logDebug("data folder of this run: %s (removed at exit)", path_.c_str());
        return path_;
    }

  private:
    std::string path_;
    bool failed_ = false;
};

ScratchDataDir& scratchDataDir() {
    static ScratchDataDir dir;
    return dir;
}

void noWindow(const char* why) {
    std::fprintf(stderr,
                 "cannot open a window (%s).\nWithout a display, run it offscreen: "
                 "--headless --script FILE\n",
                 why);
}

int runWindow(Application& app, const RunOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noWindow(SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to drivers that show nothing; a window
    // there would run unseen for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        noWindow("no display");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    Director& director = Director::getInstance();
    Size design = director.getWinSize();
    const int minW = std::max(1, int(design.width / 2)), minH = std::max(1, int(design.height / 2));
    // The last run's window, unless the command line says how this one opens.
    const std::string memory = windowMemoryPath(options.configName);
    const bool remember = !memory.empty() && options.windowWidth <= 0 && !options.fullscreen;
    WindowPlace last;
    const bool recalled = remember && readWindowPlace(memory, last) && fitsScreen(last, minW, minH);
    int w = options.windowWidth, h = options.windowHeight;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (recalled) {
        w = last.width;
        h = last.height;
        if (last.placed) x = last.x, y = last.y;
    } else if (w <= 0 || h <= 0) {
        fitWindow(w, h, design.width, design.height);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen || (recalled && last.fullscreen)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::string title = options.title.empty() ? std::string("game") : options.title;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!window) {
        noWindow(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    setWindowIcon(window, options.icon);
    // The canvas stays at least half the design size.
    SDL_SetWindowMinimumSize(window, minW, minH);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    // Controllers are a bonus: without the subsystem the keyboard and mouse
    // still play. The ones plugged in already are announced as arrivals.
    const bool controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers) logDebug("no game controllers: %s", SDL_GetError());
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    director.setFrameSize(outW, outH);

    int result = 0;
    {
        WindowPlace opened;
        opened.width = w;
        opened.height = h;
        opened.placed = recalled && last.placed;
        opened.x = last.x;
        opened.y = last.y;
        WindowLoop loop(app, window, renderer, opened);
        if (app.applicationDidFinishLaunching()) {
            loop.run();
        } else {
            logError("the application did not launch");
            result = 1;
        }
        if (remember) writeWindowPlace(memory, loop.place());
        director.reset();
    }  // the loop's renderer forgets its textures before SDL destroys them
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With nothing else of SDL in use, shut it down whole (its desktop-bus
    // connection too); open audio is left to AudioEngine::end.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return result;
}

int runHeadless(Application& app, const RunOptions& options) {
    std::ifstream file;
    const bool fromStdin = options.script.empty() || options.script == "-";
    if (!fromStdin) {
        // A folder opens as a file on Linux and reads as empty.
        std::error_code ec;
        if (!std::filesystem::is_directory(options.script, ec)) file.open(options.script);
        if (!file.is_open()) {
            std::fprintf(stderr, "cannot read script %s\n", options.script.c_str());
            return 2;
        }
    }
    Headless headless;
    if (!headless.start(&app)) return 1;
    std::istream& in = fromStdin ? std::cin : file;
    return headless.runScript(in, std::cerr, std::cout);
}

}  // namespace

bool parseRunOptions(int argc, char** argv, RunOptions& options, std::string& error) {
    options = RunOptions();
    options.title = argc > 0 ? baseName(argv[0]) : std::string();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool hasValue = false;
        if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version" && !hasValue) {
            options.version = true;
        } else if (arg == "--headless" && !hasValue) {
            options.headless = true;
        } else if ((arg == "--verbose" || arg == "-v") && !hasValue) {
            options.verbose = true;
        } else if (arg == "--fullscreen" && !hasValue) {
            options.fullscreen = true;
        } else if (arg == "--script") {
            if (!takeValue() || value.empty()) {
                error = "--script needs a file";
                return false;
            }
            options.script = value;
            options.headless = true;
        } else if (arg == "--window") {
            if (!takeValue() || !parseSize(value, options.windowWidth, options.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, for example 450x800";
                return false;
            }
        } else if (arg == "--data-dir") {
            if (!takeValue() || value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            options.dataDir = value;
        } else if (arg == "--clock") {
            char* end = nullptr;
            errno = 0;
            const long long epoch = takeValue() ? std::strtoll(value.c_str(), &end, 10) : 0;
            if (end == nullptr || end == value.c_str() || *end != '\0' || errno != 0 ||
                epoch <= 0) {
                error = "--clock needs a positive number of seconds since 1970";
                return false;
            }
            options.wallClock = epoch;
        } else {
            error = "unknown option " + arg + " (try --help)";
            return false;
        }
    }
    return true;
}

std::string runOptionsHelp(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --window WxH      window size in pixels (default: fits the screen)\n"
           "  --fullscreen      start full screen (F11 or Alt+Enter toggles)\n"
           "  --data-dir DIR    folder for settings and saves\n"
           "  --clock EPOCH     start the wall clock at EPOCH (repeatable scripted runs)\n"
           "  --headless        run offscreen, reading a script from stdin\n"
           "  --script FILE     run offscreen, reading the script FILE (- for stdin)\n"
           "  --verbose, -v     show the debug log too, not only warnings and errors\n"
           "  --help, -h        this text\n"
           "  --version         the game's version\n"
           "A headless run without --data-dir uses a fresh temporary folder.\n"
           "In the window: the left mouse button is the finger; Esc or Backspace is the back\n"
           "key; F11 or Alt+Enter toggles full screen; Ctrl+Q quits. Outside a round the\n"
           "arrows and Tab (Shift+Tab back) move the ring between the buttons, Enter or\n"
           "Space presses the one in it, and M the sound button. A game controller: the\n"
           "d-pad or the left stick as the arrows, A presses, B is back, Start pauses.\n";
}

namespace {
// Taken before anything opens, cleans or writes the save or the settings.
bool lockFolder(const RunOptions& options) {
    const std::string folder = FileUtils::getInstance().getWritablePath();
    std::string error;
    switch (lockDataFolder(folder, &error)) {
        case InstanceLock::Taken:
            break;
        case InstanceLock::Busy:
            std::fprintf(stderr, "%s is already running with the data folder %s\n",
                         options.title.empty() ? "the game" : options.title.c_str(),
                         folder.c_str());
            return false;
        case InstanceLock::Failed:
            // Without a lock file (a read-only folder) the game still runs.
            logWarning("%s; a second copy of the game would not be noticed", error.c_str());
            break;
    }
    return true;
}
}  // namespace

bool prepareRun(const RunOptions& options) {
    setLogStderrLevel(options.verbose ? LogLevel::Debug : LogLevel::Warning);
    std::string dataDir = options.dataDir;
    if (dataDir.empty() && options.headless) {
        dataDir = scratchDataDir().path();
        if (dataDir.empty()) return false;
    }
    if (!dataDir.empty()) FileUtils::getInstance().setWritablePath(dataDir);
    if (options.oneInstance && !lockFolder(options)) return false;
    if (!dataDir.empty()) UserDefault::getInstance().reset();
    if (options.wallClock > 0) Clock::getInstance().setWallBase(options.wallClock);
    return true;
}

int runApplication(Application& app, const RunOptions& options) {
    if (!prepareRun(options)) return 1;
    return options.headless ? runHeadless(app, options) : runWindow(app, options);
}

}  // namespace engine
