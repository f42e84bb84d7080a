/*
 * Runs the application with no window or sound card, so that a script or test can step it, send it
 * input and look at the result. After start, the application, the Director and the software
 * renderer work on one surface in memory. Input goes straight to the Director, and engine time
 * moves by the frame interval for each frame instead of following real time. Whatever may change
 * the picture marks it dirty; screenshot and pixel draw first when it is, so they see the current
 * state. dump and the find functions read the node tree itself and need no drawing. The Director,
 * clock, log and audio history are shared singletons, which start resets or clears.
 */
#include "engine/Headless.h"

#include "NodeText.h"
#include "SdlRenderer.h"
#include <cxxabi.h>

#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Gamepad.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SafeFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace engine {

std::string nodeClassName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails, the raw compiler name is used. The demangled buffer comes from
    // malloc, so it is copied into the string and then freed; freeing null does nothing.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    const std::string prefix = "engine::";
    // Only a leading prefix goes: engine::Scene becomes Scene, while a class outside the engine
    // keeps its own namespace.
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

// The casts also match classes derived from the two label types. For other nodes the result is
// false and `text` keeps its old value.
bool nodeLabelText(const Node& node, std::string& text) {
    if (auto* ttf = dynamic_cast<const LabelTTF*>(&node)) {
        text = ttf->getString();
        return true;
    }
    if (auto* atlas = dynamic_cast<const LabelAtlas*>(&node)) {
        text = atlas->getString();
        return true;
    }
    return false;
}

struct Headless::Impl {
    Application* app = nullptr;
    bool videoStarted = false;
    SDL_Surface* surface = nullptr;
    bool waitForSaves = true;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    // The surface is older than the state of the scene; render clears it.
    bool dirty = true;
    bool drawEveryFrame = false;
    Gamepad pad;  // the script's controller: its stick's state
    int width = kWidth;
    int height = kHeight;

    // Takes things down in reverse order of making: the SDL renderer draws into the surface, so it
    // must go before it. Every handle is cleared, so a second call does nothing, and start can
    // call this first to begin afresh.
    void close() {
        renderer.reset();  // forgets the uploaded textures first
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        sdlRenderer = nullptr;
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
        app = nullptr;
    }
};

Headless::Headless() : impl_(std::make_unique<Impl>()) {}

Headless::Headless(int pixelsWide, int pixelsHigh) : impl_(std::make_unique<Impl>()) {
    // One bad side rejects both: 0 x 600 keeps the default width and height.
    if (pixelsWide > 0 && pixelsHigh > 0 && pixelsWide <= 8192 && pixelsHigh <= 8192) {
        impl_->width = pixelsWide;
        impl_->height = pixelsHigh;
    }
}

int Headless::pixelsWide() const {
    return impl_->width;
}
int Headless::pixelsHigh() const {
    return impl_->height;
}

Headless::~Headless() {
    // The nodes of the running scene are let go while the renderer still exists. An instance with
    // no surface, never started or failed early, leaves the shared Director alone.
    if (impl_->surface) Director::getInstance().reset();
    impl_->close();
}

bool Headless::start(Application* app) {
    impl_->close();
    // No display and no sound card: the dummy drivers, always.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("cannot start SDL offscreen: %s", SDL_GetError());
        return false;
    }
    impl_->videoStarted = true;
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, impl_->width, impl_->height, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    // A failed surface gives a null renderer too, so the one test below covers both failures.
    impl_->sdlRenderer = impl_->surface ? SDL_CreateSoftwareRenderer(impl_->surface) : nullptr;
    if (!impl_->sdlRenderer) {
        logError("cannot make the offscreen surface: %s", SDL_GetError());
        impl_->close();
        return false;
    }
    Director& director = Director::getInstance();
    // Clears what an earlier run left in the singletons. This must come before the launch, which
    // fills the Director anew.
    director.reset();
    Clock::getInstance().restart();
    clearRecentLogLines();
    AudioEngine::getInstance().clearRecentEvents();
    director.setFrameSize(impl_->width, impl_->height);
    // The design size is read after the frame size has been set, so the renderer gets the value
    // that belongs to this output size.
    impl_->renderer = std::make_unique<SdlRenderer>(impl_->sdlRenderer, director.getWinSize());
    impl_->renderer->setOutputSurface(impl_->surface);
    impl_->app = app;
    impl_->dirty = true;
    // Launching comes last, when the clock, Director and renderer are ready for the application to
    // use. A null application counts as a failed launch.
    if (!app || !app->applicationDidFinishLaunching()) {
        logError("the application did not launch");
        return false;
    }
    return true;
}

bool Headless::isStarted() const {
    return impl_->renderer != nullptr;
}

// With an interval of 1/60 second, 60 frames move the engine clock one second, however long they
// really take. The loop stops early once the application asks to end; zero or fewer frames only
// settle the saves.
void Headless::frames(int n) {
    Director& director = Director::getInstance();
    for (int i = 0; i < n && !director.isEndRequested(); ++i) {
        double dt = director.getAnimationInterval();
        Clock::getInstance().advance(dt);
        // The clock has already moved on: time passes even while the Director is not animating,
        // and only its step is left out.
        if (director.isAnimating()) director.mainLoopStep(float(dt));
        impl_->dirty = true;
        if (impl_->drawEveryFrame) render();
    }
    settle();
}

void Headless::settle() {
    // Saves handed to the writer thread are on disk when a step returns, so
    // a script or test that reads the files next sees them.
    if (impl_->waitForSaves) finishBackgroundWrites();
}

void Headless::setWaitForSaves(bool on) {
    impl_->waitForSaves = on;
}

void Headless::setDrawEveryFrame(bool on) {
    impl_->drawEveryFrame = on;
}

// The touch is delivered at once and no frame is run, so whatever it sets moving needs a call to
// frames afterwards. The same holds for move and up.
void Headless::down(const Point& p) {
    Director::getInstance().handleTouch(TouchPhase::Began, p);
    impl_->dirty = true;
    settle();
}

void Headless::move(const Point& p) {
    Director::getInstance().handleTouch(TouchPhase::Moved, p);
    impl_->dirty = true;
    settle();
}

void Headless::up(const Point& p) {
    Director::getInstance().handleTouch(TouchPhase::Ended, p);
    impl_->dirty = true;
    settle();
}

// The frame between down and up lets the pressed state be stepped before the release, and the last
// one steps what the release started.
void Headless::tap(const Point& p) {
    down(p);
    frames(1);
    up(p);
    frames(1);
}

// Runs six frames: one after the press, one after each of the four moves and one after the
// release. From x = 0 to x = 100 the moves land on 25, 50, 75 and 100, so the finger is already at
// `to` when it lifts.
void Headless::swipe(const Point& from, const Point& to) {
    constexpr int kMoves = 4;
    down(from);
    frames(1);
    for (int i = 1; i <= kMoves; ++i) {
        float t = float(i) / kMoves;
        move(from + (to - from) * t);
        frames(1);
    }
    up(to);
    frames(1);
}

void Headless::back() {
    Director::getInstance().handleKey(KeyCode::Back);
    impl_->dirty = true;
    settle();
}

void Headless::menuKey() {
    Director::getInstance().handleKey(KeyCode::Menu);
    impl_->dirty = true;
    settle();
}

void Headless::key(KeyCode key) {
    Director::getInstance().handleKey(key);
    impl_->dirty = true;
    settle();
}

void Headless::pad(PadButton button) {
    key(Gamepad::keyFor(button));
}

void Headless::stick(float x, float y) {
    // Back is only a starting value: a key is sent only when stickMoved returns true. The stick's
    // state lives in Impl, so each call is judged against the earlier ones.
    KeyCode k = KeyCode::Back;
    if (impl_->pad.stickMoved(x, y, k)) key(k);
}

void Headless::background() {
    if (impl_->app) impl_->app->applicationDidEnterBackground();
    impl_->dirty = true;
    settle();
}

void Headless::foreground() {
    if (impl_->app) impl_->app->applicationWillEnterForeground();
    impl_->dirty = true;
    settle();
}

void Headless::advanceClock(double seconds) {
    // A negative step is ignored, so the clock cannot be turned back here. No frame runs and the
    // picture is not marked dirty.
    if (seconds > 0) Clock::getInstance().advance(seconds);
}

void Headless::render() {
    if (!impl_->renderer) return;
    Director& director = Director::getInstance();
    // Set on each draw, so a design size changed since start is followed.
    impl_->renderer->setDesignSize(director.getWinSize());
    impl_->renderer->beginFrame();
    director.drawScene(*impl_->renderer);
    impl_->renderer->finishFrame();
    // SDL may hold drawing commands back in a batch; presenting carries them out, so the surface
    // holds the finished picture for pixel and screenshot.
    SDL_RenderPresent(impl_->sdlRenderer);
    impl_->dirty = false;
}

namespace {

// An SDL stream that grows a byte vector, for encoding a picture in memory.
struct MemoryOut {
    std::vector<unsigned char>* bytes;
    // The next write's place; after a seek it may lie before or beyond the end of the bytes.
    std::size_t at = 0;
};

Sint64 memorySize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryOut*>(rw->hidden.unknown.data1)->bytes->size());
}

// With 100 bytes held, an offset of -10 from the end gives 90. A target before the start returns
// -1 and leaves the position as it was.
Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* out = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_CUR   ? static_cast<Sint64>(out->at)
                        : whence == RW_SEEK_END ? static_cast<Sint64>(out->bytes->size())
                                                : 0;
    if (base + offset < 0) return -1;
    out->at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(out->at);
}

std::size_t memoryWrite(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    auto* out = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
    const std::size_t n = size * count;
    // Grows only as far as needed: 20 bytes written at 90 into 100 make 110, while a write further
    // back replaces bytes in place. A gap left by a seek is filled with zeros.
    if (out->bytes->size() < out->at + n) out->bytes->resize(out->at + n);
    std::memcpy(out->bytes->data() + out->at, data, n);
    out->at += n;
    return count;
}

// The stream is for writing only, so a read reports no items.
std::size_t memoryRead(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

int memoryClose(SDL_RWops* rw) {
    // Frees only the SDL stream; the bytes belong to encodePng's caller.
    SDL_FreeRW(rw);
    return 0;
}

bool encodePng(SDL_Surface* surface, std::vector<unsigned char>& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return false;
    MemoryOut out{&png};
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    // The stream points at a local variable. That holds because the final 1 in the save call makes
    // SDL_image close the stream before this function returns.
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace

bool Headless::screenshot(const std::string& path) {
    if (!impl_->renderer) return false;
    if (impl_->dirty) render();
    // SDL_image does not check its own writes, so a full disk left a cut-off
    // file behind a success: the picture is made in memory, then written with
    // every write and the close checked.
    std::vector<unsigned char> png;
    if (!encodePng(impl_->surface, png)) {
        logError("cannot make screenshot %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write. The file is closed after a short write too.
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
        logError("cannot write screenshot %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Counts from the top left with y down, unlike the touch points. Outside the picture, or before
// start, the result is a default colour.
Color4B Headless::pixel(int x, int y) {
    Color4B c;
    if (!impl_->renderer || x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return c;
    if (impl_->dirty) render();
    SDL_Surface* s = impl_->surface;
    // Rows are stepped by the pitch, which may be more than width times 4. With a pitch of 2560,
    // pixel (3, 2) starts at byte 2 * 2560 + 3 * 4 = 5132.
    const auto* row = static_cast<const unsigned char*>(s->pixels) + std::size_t(y) * s->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + std::size_t(x) * 4, sizeof value);
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

namespace {

// A number as dump writes it: at most two decimals, no trailing zeros, no "-0".
std::string dumpNumber(float value) {
    char text[64];
    // Two decimals are always printed, so stripping zeros stops at the point at the latest: 100
    // goes from 100.00 to 100. and then 100, keeping its own zeros. A value of -0.001 prints as
    // -0.00 and ends as 0.
    std::snprintf(text, sizeof text, "%.2f", double(value));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// The class as one word: namespaces kept, the anonymous one and spaces dropped.
std::string dumpClass(const Node& node) {
    std::string name = nodeClassName(node);
    const std::string anonymous = "(anonymous namespace)::";
    for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;) {
        name.erase(at, anonymous.size());
    }
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

// Escaping line breaks keeps a label's text on its node's single line, and escaped quotes and
// backslashes keep its end clear. Other bytes, UTF-8 included, pass unchanged.
std::string dumpQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Position is the anchor point in world units, and size is the content after all transforms: 100 x
// 50 under a scale of 2 is written as 200x100. Hidden nodes are listed too, and visible is the
// node's own flag, whatever its parents say. Children follow their parent, two spaces deeper.
void dumpNode(const Node& node, int depth, std::ostringstream& out) {
    const AffineTransform toWorld = node.getNodeToWorldTransform();
    const Point at = toWorld.apply(node.getAnchorPointInPoints());
    const Rect box = toWorld.apply(Rect(Point(), node.getContentSize()));
    out << std::string(std::size_t(depth) * 2, ' ') << dumpClass(node) << " tag=" << node.getTag()
        << " z=" << node.getLocalZOrder() << " pos=" << dumpNumber(at.x) << "," << dumpNumber(at.y)
        << " size=" << dumpNumber(box.size.width) << "x" << dumpNumber(box.size.height)
        << " visible=" << (node.isVisible() ? 1 : 0) << " opacity=" << int(node.getOpacity());
    std::string text;
    if (nodeLabelText(node, text)) out << " text=" << dumpQuoted(text);
    out << "\n";
    for (const RefPtr<Node>& child : node.getChildren()) dumpNode(*child, depth + 1, out);
}

bool findText(const Node& node, const std::string& text) {
    // A hidden node hides its whole branch, so labels below it are not searched. The text must
    // match in full.
    if (!node.isVisible()) return false;
    std::string shown;
    if (nodeLabelText(node, shown) && shown == text) return true;
    for (const RefPtr<Node>& child : node.getChildren()) {
        if (findText(*child, text)) return true;
    }
    return false;
}

}  // namespace

std::string Headless::dump() const {
    std::ostringstream out;
    if (Scene* scene = Director::getInstance().getRunningScene()) dumpNode(*scene, 0, out);
    // Written even when no scene runs, so the output is never empty.
    out << "end\n";
    return out.str();
}

// Searches depth first from the root itself; when several nodes share a tag, the first in child
// order wins. Hidden nodes are found as well.
Node* Headless::findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (const RefPtr<Node>& child : root->getChildren()) {
        if (Node* found = findByTag(child.get(), tag)) return found;
    }
    return nullptr;
}

// Walks up through the parents, since a visible node under a hidden one is not shown. It does not
// ask whether the topmost node is the running scene.
bool Headless::isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool Headless::showsText(const std::string& text) const {
    Scene* scene = Director::getInstance().getRunningScene();
    return scene && findText(*scene, text);
}

}  // namespace engine
