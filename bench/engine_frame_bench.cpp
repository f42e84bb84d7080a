// One frame of a scene shaped like a busy round: a full-screen background, the
// seated figure, six words moving down, three lights, a progress bar, combo
// digits and a menu of two buttons. "Engine" runs the frame step and draws
// the scene offscreen; "RawSdl" draws the same textures at the same places
// the naive way, on a surface of the same size: a clear first, then every
// picture blended with SDL_RenderCopyF. The engine draws pictures without
// see-through pixels unblended and skips the clear under the opaque
// background, so it should take at most half the naive time.

#include "TextureImpl.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/KeyFocus.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kFall = 1.5f;  // units per frame, as the round moves its words

RefPtr<Texture> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a = 255) {
    return Texture::createSolid(w, h, Color4B{r, g, b, a});
}

// A white 10-cell digit strip, 24 x 36 per cell, as a BMP in the temp folder.
std::string digitAtlas() {
    std::string path =
        (std::filesystem::temp_directory_path() / "engine-bench-digits.bmp").string();
    const int w = 240, h = 36, row = (w * 3 + 3) / 4 * 4;
    std::string f = "BM";
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.push_back(char((v >> (8 * i)) & 0xff));
    };
    put(54 + row * h, 4), put(0, 4), put(54, 4), put(40, 4), put(w, 4), put(h, 4), put(1, 2);
    put(24, 2), put(0, 4), put(row * h, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) put((x % 24 > 4 && x % 24 < 20) ? 0xffffff : 0x202020, 3);
        for (int p = w * 3; p < row; ++p) f.push_back('\0');
    }
    std::ofstream(path, std::ios::binary) << f;
    return path;
}

class RoundLayer : public Layer {
  public:
    static RefPtr<RoundLayer> create() { return makeRef<RoundLayer>(); }
    bool init() override {
        auto add = [&](RefPtr<Node> n, float x, float y, int z) {
            n->setPosition(x, y);
            addChild(n, z);
            return n.get();
        };
        add(Sprite::createWithTexture(solid(640, 1136, 40, 60, 90)), 320, 568, -1);
        add(Sprite::createWithTexture(solid(220, 260, 200, 160, 120)), 320, 170, 1);
        for (int i = 0; i < 3; ++i) {
            add(Sprite::createWithTexture(solid(80, 80, 255, 230, 120, 200)), 120.f + 200 * i, 1030,
                2);
        }
        auto bar = ProgressTimer::create(Sprite::createWithTexture(solid(300, 24, 90, 220, 90)));
        bar->setType(ProgressTimerType::Bar);
        bar->setMidpoint(Point(0, 0.5f));
        bar->setBarChangeRate(Point(1, 0));
        bar->setPercentage(65);
        add(bar, 320, 960, 2);
        add(LabelAtlas::create("128", digitAtlas(), 24, 36, '0'), 540, 880, 3);
        auto button = [] {
            auto normal = Sprite::createWithTexture(solid(110, 110, 230, 90, 60));
            auto pressed = Sprite::createWithTexture(solid(110, 110, 230, 90, 60));
            pressed->setScale(1.1f);
            return MenuItemSprite::create(normal, pressed);
        };
        auto pause = button(), card = button();
        pause->setPosition(70, 1080);
        card->setPosition(570, 80);
        add(Menu::create({pause, card}), 0, 0, 4);
        const char* words[] = {"apple", "river", "violin", "tiger", "marble", "cloud"};
        for (int i = 0; i < 6; ++i) {
            auto label = LabelTTF::create(words[i], "Arial", 40);
            if (!label) return false;
            words_.push_back(add(label, 320, 1100.f - 150 * i, 5));
        }
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        for (Node* w : words_) {
            float y = w->getPositionY() - kFall;
            w->setPositionY(y < 200 ? 1100 : y);
        }
    }
    std::vector<Node*> words_;
};

class BenchApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        auto scene = Scene::create();
        auto layer = RoundLayer::create();
        if (!layer) return false;
        round = layer.get();
        scene->addChild(layer);
        Director::getInstance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    RoundLayer* round = nullptr;
};

// Records every textured quad the engine draws, as SDL pixel rectangles, so
// the plain-SDL side draws exactly the same picture.
struct Quad {
    Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    bool word;
};

class Recorder : public Renderer {
  public:
    void drawTexture(Texture& t, const Rect& src, bool, const Rect& dest, const AffineTransform& m,
                     std::uint8_t, Color3B) override {
        Rect world = m.apply(dest);
        Quad q{&t,
               {int(src.origin.x), int(src.origin.y), int(src.size.width), int(src.size.height)},
               {world.getMinX(), 1136.f - world.getMaxY(), world.size.width, world.size.height},
               false};
        // A label uploads only the part around its glyphs: the source in
        // that part's pixels.
        if (toHeldPixels(t.impl(), q.src, q.dst)) quads.push_back(q);
    }
    void fillRect(const Rect&, Color4B) override {}
    std::vector<Quad> quads;
};

struct Fixture {
    Fixture() {
        setLogToStderr(true);
        ok = headless.start(&app);
        if (!ok) return;
        headless.frames(1);
        Recorder recorder;
        Director::getInstance().drawScene(recorder);
        quads = recorder.quads;
        for (Quad& q : quads) {
            for (Node* w : app.round->words_) {
                auto* label = static_cast<LabelTTF*>(w);
                if (label->getTexture() == q.texture) q.word = true;
            }
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        raw = SDL_CreateSoftwareRenderer(surface);
    }
    ~Fixture() {
        Texture::Impl::forgetRenderer(raw);
        SDL_DestroyRenderer(raw);
        SDL_FreeSurface(surface);
    }
    BenchApp app;
    Headless headless;
    bool ok = false;
    std::vector<Quad> quads;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* raw = nullptr;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void Engine(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the scene did not start (is fonts/Arial.ttf built?)");
        return;
    }
    for (auto _ : state) {
        f.headless.frames(1);
        f.headless.render();
    }
    state.counters["quads"] = double(f.quads.size());
    if (const char* shot = std::getenv("ENGINE_BENCH_SHOT")) f.headless.screenshot(shot);
}

void RawSdl(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the scene did not start");
        return;
    }
    std::vector<Quad> quads = f.quads;
    std::vector<SDL_Texture*> textures;
    for (Quad& q : quads) {
        textures.push_back(q.texture->impl().textureFor(f.raw));
        SDL_SetTextureBlendMode(textures.back(), SDL_BLENDMODE_BLEND);
    }
    for (auto _ : state) {
        for (Quad& q : quads) {
            if (q.word) {
                q.dst.y += kFall;
                if (q.dst.y > 1136 - 200) q.dst.y -= 900;
            }
        }
        SDL_SetRenderDrawColor(f.raw, 0, 0, 0, 255);
        SDL_RenderClear(f.raw);
        for (std::size_t i = 0; i < quads.size(); ++i) {
            SDL_RenderCopyF(f.raw, textures[i], &quads[i].src, &quads[i].dst);
        }
        SDL_RenderPresent(f.raw);
    }
    state.counters["quads"] = double(quads.size());
}

// The walk every touch began makes: the topmost window of the round scene
// with a lost window and a pause window (each a picture and a menu of three
// buttons) laid over it.
void TopmostWindow(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the scene did not start");
        return;
    }
    static const bool stacked = [&] {
        for (int z : {10000, 100000}) {
            auto window = Layer::create();
            window->setWindow(true);
            auto panel = Sprite::createWithTexture(solid(500, 600, 230, 230, 230));
            panel->setPosition(320, 568);
            window->addChild(panel, 0);
            std::vector<RefPtr<MenuItem>> items;
            for (int i = 0; i < 3; ++i) {
                auto item =
                    MenuItemSprite::create(Sprite::createWithTexture(solid(100, 100, 200, 80, 60)),
                                           Sprite::createWithTexture(solid(100, 100, 200, 80, 60)));
                item->setPosition(170.f + 150 * i, 500);
                items.push_back(item);
            }
            window->addChild(Menu::create(items), 1);
            f.app.round->addChild(window, z);
        }
        return true;
    }();
    const Node* top = nullptr;
    for (auto _ : state) {
        top = Director::getInstance().getTopmostWindow();
        benchmark::DoNotOptimize(top);
    }
    if (!stacked || top == nullptr || top->getLocalZOrder() != 100000)
        state.SkipWithError("the pause window is not the topmost");
}

// What the focus ring adds to a drawn frame besides its lines: finding its
// window and the focused button there (after TopmostWindow, over its windows).
void FocusRing(benchmark::State& state) {
    Fixture& f = fixture();
    Scene* scene = Director::getInstance().getRunningScene();
    if (!f.ok || scene == nullptr) {
        state.SkipWithError("the scene did not start");
        return;
    }
    KeyFocus& focus = Director::getInstance().getKeyFocus();
    Node* target = nullptr;
    for (auto _ : state) {
        target = focus.focused(*scene, Director::getInstance().getTopmostWindow());
        benchmark::DoNotOptimize(target);
    }
    if (target == nullptr) state.SkipWithError("no button has the focus");
}

BENCHMARK(Engine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RawSdl)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(TopmostWindow)->Unit(benchmark::kNanosecond)->MinTime(0.5);
BENCHMARK(FocusRing)->Unit(benchmark::kNanosecond)->MinTime(0.5);

// Keeps the per-iteration times of every repetition to print the ratio of
// their medians at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            }
        }
    }
    double median(const std::string& name) {
        std::vector<double>& v = times[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double engineTime = reporter.median("Engine"), rawTime = reporter.median("RawSdl");
    if (engineTime > 0 && rawTime > 0) {
        std::printf("engine %.0f us, raw SDL %.0f us, ratio %.3f (goal <= 0.5)\n", engineTime,
                    rawTime, engineTime / rawTime);
    }
    benchmark::Shutdown();
    return 0;
}
