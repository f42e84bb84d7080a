// The round as it is played, through the real game: AppDelegate, the built
// resources and a round of level 5 with six words falling (from where a word
// appears down to just above the figure, evenly spaced), two warning lights
// lit, the progress bar at 60 %, the combo picture with "12" and the side
// highlight, and the button menu.
//   RoundDraw    draws that frame offscreen (Headless::render)
//   RoundRawSdl  draws the same textures at the same places with plain SDL on
//                a surface of the same size, as a naive program would: a
//                clear, then every quad blended with its opacity as alpha
//                modulation (the labels' colour is in their pixels, as the
//                engine's are); the see-through margins of each picture are
//                skipped, as the engine skips them
//   RoundSpawn   a new word's life: its item, its outlined label rendered
//                and uploaded, its tile, and all of it taken away again
//   WordRenderSdl  the floor for it: the same words (every word of the
//                level in turn) drawn with plain SDL_ttf, their ring and
//                fill blended onto a see-through picture, uploaded to a
//                software renderer, recorded with their place and tile
//                width, and taken away again
//   RoundStep    one frame step of a round being played (no drawing): words
//                fall and fly, the player's swipes come between frames
//   RoundComposeStretch  with --scale S (outputs of S times the design size)
//                or --window WxH (a desktop window or full screen of that
//                size, the canvas letterboxed in it as the desktop draws it,
//                and RoundDraw drawn there): the same quads composed at the
//                design size, labels rendered at the design size, and the
//                frame stretched once onto the canvas
// Before timing, one frame of each side is drawn and compared pixel by pixel,
// and so is one word's label: the program fails when they differ, so both
// sides always draw the same picture. At a scale the frames are compared block
// by block instead (see worstBlockDifference). With --logic-frames N the
// program only plays N frames of the round, for counting instructions with
// callgrind. ROUND_BENCH_LIST=1 lists the quads of the frame on standard error.
// --one-thread draws everything on the main thread (large software draws are
// otherwise shared out over helper threads).

#include "RowBands.h"
#include "SdlRenderer.h"
#include "TextureImpl.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shell/AppDelegate.h"
#include "tables/LoadWordModleXML.h"
#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/LabelTTF.h"
#include "engine/Letterbox.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace engine;

float g_scale = 1.f;  // the output's size over the design size
// With --window W x H: a desktop window (or full screen) of that size, the
// canvas letterboxed inside it as the desktop draws it; 0 x 0 without.
int g_windowWide = 0, g_windowHigh = 0;
bool inWindow() {
    return g_windowWide > 0 && g_windowHigh > 0;
}
Letterbox windowCanvas() {
    return Letterbox::fit(g_windowWide, g_windowHigh, Size(640.f, 1136.f));
}
// --scale or --window was given (--scale 1 too): the compose-and-stretch
// comparison in place of the plain SDL one.
bool g_scaleGiven = false;
// --accelerated: both sides drawn by the accelerated renderer of a real window
// (needs a display), in place of the software renderer on a surface.
bool g_accelerated = false;
bool scaled() {
    return g_scaleGiven || inWindow() || g_accelerated;
}
// The canvas's pixels (the whole output without a window).
int outputWide() {
    return inWindow() ? windowCanvas().width : int(std::lround(640.f * g_scale));
}
int outputHigh() {
    return inWindow() ? windowCanvas().height : int(std::lround(1136.f * g_scale));
}
// The output's pixels, bars included.
int screenWide() {
    return inWindow() ? g_windowWide : outputWide();
}
int screenHigh() {
    return inWindow() ? g_windowHigh : outputHigh();
}

struct Quad {
    Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    std::uint8_t opacity;
    bool text;
};

// What the engine draws, as SDL pixel rectangles (fully transparent parts are
// skipped by the engine, so they are skipped here too).
class Recorder : public Renderer {
  public:
    void drawTexture(Texture& t, const Rect& src, bool, const Rect& dest, const AffineTransform& m,
                     std::uint8_t opacity, Color3B tint) override {
        if (opacity == 0) return;
        // The corners as the engine's renderer places them at the design size.
        const Point topLeft = m.apply(Point(dest.getMinX(), dest.getMaxY()));
        const Point bottomRight = m.apply(Point(dest.getMaxX(), dest.getMinY()));
        const bool text = t.impl().source == Texture::Impl::Source::Text;
        // The round tints no picture: a tint here would be drawn by neither side.
        if (tint.r != 255 || tint.g != 255 || tint.b != 255) ++tinted;
        Quad q{&t,
               {int(std::lround(src.origin.x)), int(std::lround(src.origin.y)),
                int(std::lround(src.size.width)), int(std::lround(src.size.height))},
               {topLeft.x, 1136.f - topLeft.y, bottomRight.x - topLeft.x,
                (1136.f - bottomRight.y) - (1136.f - topLeft.y)},
               opacity,
               text};
        // Like any careful program, skip the see-through margins of a picture
        // that blends (the part of the source with visible pixels, and the
        // matching part of the destination).
        const SDL_Rect& visible = t.impl().visible;
        SDL_Rect part;
        if (!t.isOpaque() || opacity != 255) {
            if (!SDL_IntersectRect(&q.src, &visible, &part)) return;
            const float sx = q.dst.w / float(q.src.w), sy = q.dst.h / float(q.src.h);
            q.dst = SDL_FRect{q.dst.x + float(part.x - q.src.x) * sx,
                              q.dst.y + float(part.y - q.src.y) * sy, float(part.w) * sx,
                              float(part.h) * sy};
            q.src = part;
        }
        // A label uploads only the part around its glyphs: the source in
        // that part's pixels.
        if (!toHeldPixels(t.impl(), q.src, q.dst)) return;
        quads.push_back(q);
    }
    void fillRect(const Rect&, Color4B) override { ++fills; }
    std::vector<Quad> quads;
    int tinted = 0;
    int fills = 0;
};

// A player who swipes every word to its side once it has come half way down.
void playBetweenFrames(Headless& headless, GameFighting* round) {
    for (const auto& item : round->fallingItems) {
        if (item->flicked || item->landed || item->getPositionY() > 560) continue;
        const Point at = item->getPosition();
        const float dx = item->wordInfo.checkFlag == 1 ? -200.f : 200.f;
        headless.down(at);
        headless.up(at + Point(dx, 0));
        return;
    }
}

struct Fixture {
    Fixture() {
        setLogToStderr(false);
        dir = std::filesystem::temp_directory_path() /
              ("sortfall-round-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        FileUtils::getInstance().setSearchPaths({SORTFALL_BUILT_RESOURCES "/"});
        FileUtils::getInstance().setWritablePath(dir.string() + "/");
        ok = headless.start(&app);
        if (!ok) return;
        smallLevelScene::m_seasonV = 1;
        std::fill(std::begin(Lv_SmJudge), std::end(Lv_SmJudge), 0);
        for (int i = 0; i <= 6; ++i) Lv_SmJudge[i] = 1;
        Lv_SmJudge[40 + 5] = 1;
        Director::getInstance().replaceScene(GameFighting::scene());
        headless.frames(20);
        round = dynamic_cast<GameFighting*>(
            Director::getInstance().getRunningScene()->getChildren().at(0).get());
        if (round == nullptr) {
            ok = false;
            return;
        }
        while (!GameFighting::m_Ready) headless.frames(1);
        // Six words, the highest where a word appears and the lowest with its
        // box 2 short of the figure's (which reaches 5 above its picture).
        // (The round may have let one fall already.)
        for (int i = 0; i < 6 && round->fallingItems.size() < 6; ++i) {
            if (!round->fallingItems.empty()) round->fallingItems.back()->setPositionY(900);
            round->shitFallWithWord();
        }
        if (round->fallingItems.size() != 6) {
            std::fprintf(stderr, "round_bench: %zu words spawned, not 6\n",
                         round->fallingItems.size());
            ok = false;
            return;
        }
        const float appears = round->fallingItems.front()->getPositionY();
        const float figureTop =
            round->manSprite->getPositionY() + round->manSprite->getContentSize().height / 2 + 5.f;
        const float lowest =
            figureTop + 2.f + round->fallingItems.front()->getContentSize().height / 2;
        // Oldest first: the first word has fallen furthest.
        for (std::size_t i = 0; i < 6; ++i)
            round->fallingItems[i]->setPositionY(lowest + (appears - lowest) * float(i) / 5.f);
        // Two lights, a combo of 12 shown on the right, the bar at 60 %.
        userInfo.health = 1;
        userInfo.combo = 12;
        userInfo.lastJudge = 1;
        userInfo.lastSide = 1;
        userInfo.scoredFlag = true;
        round->sortedCount = 11;
        round->bloodShow(round->healthLights);
        round->combShow();
        Recorder recorder;
        Director::getInstance().drawScene(recorder);
        quads = recorder.quads;
        if (recorder.tinted > 0 || recorder.fills > 0) {
            std::fprintf(stderr,
                         "round_bench: the frame has %d tinted quads and %d fills, which "
                         "the plain SDL side does not draw\n",
                         recorder.tinted, recorder.fills);
            ok = false;
            return;
        }
        if (std::getenv("ROUND_BENCH_LIST"))
            for (const Quad& q : quads)
                std::fprintf(
                    stderr, "%s %dx%d, part %d,%d %dx%d at %.1f,%.1f %.1fx%.1f, opacity %d%s\n",
                    q.text ? "text" : "picture", q.texture->pixelsWide(), q.texture->pixelsHigh(),
                    q.src.x, q.src.y, q.src.w, q.src.h, q.dst.x, q.dst.y, q.dst.w, q.dst.h,
                    q.opacity, q.texture->isOpaque() ? ", opaque" : "");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        raw = SDL_CreateSoftwareRenderer(surface);
        if (scaled()) {
            for (const Quad& q : quads) {
                if (!q.text) continue;
                TextDefinition design = q.texture->impl().text;
                design.scale = 1.f;
                designText[q.texture] = Texture::createFromText(design);
            }
            output = SDL_CreateRGBSurfaceWithFormat(0, screenWide(), screenHigh(), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
            stretcher = output ? SDL_CreateSoftwareRenderer(output) : nullptr;
        }
        if (inWindow() || g_accelerated) {
            // The window's own renderer, letterboxed as the desktop's is; the
            // Director's frame is the canvas (the offscreen surface's size),
            // as the desktop sets it, so labels are drawn for the canvas.
            // Accelerated, a real window's renderer, which the reference
            // composes and stretches on too; `window` and `output` then
            // receive what each side drew, for the comparison.
            window = SDL_CreateRGBSurfaceWithFormat(0, screenWide(), screenHigh(), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
            if (g_accelerated) {
                shown = SDL_CreateWindow("round_bench", 0, 0, screenWide(), screenHigh(), 0);
                windowSdl =
                    shown ? SDL_CreateRenderer(shown, -1, SDL_RENDERER_ACCELERATED) : nullptr;
                if (windowSdl != nullptr) {
                    if (stretcher != nullptr) SDL_DestroyRenderer(stretcher);
                    stretcher = windowSdl;
                    SDL_RendererInfo info;
                    SDL_GetRendererInfo(windowSdl, &info);
                    std::printf("accelerated renderer: %s\n", info.name);
                }
            } else {
                windowSdl = window ? SDL_CreateSoftwareRenderer(window) : nullptr;
            }
            if (windowSdl == nullptr) {
                std::fprintf(stderr, "round_bench: no window renderer: %s\n", SDL_GetError());
                ok = false;
                return;
            }
            windowRenderer =
                std::make_unique<SdlRenderer>(windowSdl, Director::getInstance().getWinSize());
            windowRenderer->setLetterbox(inWindow());
        }
    }
    ~Fixture() {
        if (stretcher == windowSdl) stretcher = nullptr;
        if (windowSdl != nullptr) {
            windowRenderer.reset();
            SDL_DestroyRenderer(windowSdl);
        }
        if (shown != nullptr) SDL_DestroyWindow(shown);
        if (window != nullptr) SDL_FreeSurface(window);
        if (stretcher != nullptr) {
            Texture::Impl::forgetRenderer(stretcher);
            SDL_DestroyRenderer(stretcher);
        }
        if (output != nullptr) SDL_FreeSurface(output);
        if (raw != nullptr) {
            Texture::Impl::forgetRenderer(raw);
            SDL_DestroyRenderer(raw);
        }
        if (surface != nullptr) SDL_FreeSurface(surface);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    AppDelegate app;
    Headless headless{outputWide(), outputHigh()};
    // With a scale: the labels rendered at the design size, and the output
    // that the composed frame is stretched to.
    std::map<Texture*, RefPtr<Texture>> designText;
    SDL_Surface* output = nullptr;
    SDL_Renderer* stretcher = nullptr;
    // With a window: its surface and renderer (accelerated: the window).
    SDL_Window* shown = nullptr;
    SDL_Surface* window = nullptr;
    SDL_Renderer* windowSdl = nullptr;
    std::unique_ptr<SdlRenderer> windowRenderer;
    bool ok = false;
    GameFighting* round = nullptr;
    std::vector<Quad> quads;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* raw = nullptr;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Accelerated: what the window shows, into `into`, before it is presented.
bool g_readBack = false;
void readBack(SDL_Renderer* renderer, SDL_Surface* into) {
    if (!g_accelerated || !g_readBack) return;
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, into->pixels, into->pitch);
}

// One frame of the game: offscreen, or in the window as the desktop draws it.
void drawGame(Fixture& f) {
    if (!f.windowRenderer) {
        f.headless.render();
        return;
    }
    Director& director = Director::getInstance();
    f.windowRenderer->setDesignSize(director.getWinSize());
    f.windowRenderer->beginFrame();
    director.drawScene(*f.windowRenderer);
    f.windowRenderer->finishFrame();
    readBack(f.windowSdl, f.window);
    SDL_RenderPresent(f.windowSdl);
}

void RoundDraw(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the round did not start (are the resources built?)");
        return;
    }
    for (auto _ : state) drawGame(f);
    state.counters["quads"] = double(f.quads.size());
    if (const char* shot = std::getenv("ROUND_BENCH_SHOT")) f.headless.screenshot(shot);
}

// The plain SDL side's textures, uploaded once; empty when one fails.
std::vector<SDL_Texture*> rawTextures(Fixture& f) {
    std::vector<SDL_Texture*> textures;
    for (Quad& q : f.quads) {
        SDL_Texture* t = q.texture->impl().textureFor(f.raw);
        if (t == nullptr) return {};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    return textures;
}

// The naive drawing: a clear, then every quad blended.
void drawRaw(Fixture& f, const std::vector<SDL_Texture*>& textures) {
    SDL_SetRenderDrawColor(f.raw, 0, 0, 0, 255);
    SDL_RenderClear(f.raw);
    for (std::size_t i = 0; i < f.quads.size(); ++i) {
        const Quad& q = f.quads[i];
        SDL_SetTextureColorMod(textures[i], 255, 255, 255);
        SDL_SetTextureAlphaMod(textures[i], q.opacity);
        SDL_RenderCopyF(f.raw, textures[i], &q.src, &q.dst);
    }
    SDL_RenderPresent(f.raw);
}

void RoundRawSdl(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    const std::vector<SDL_Texture*> textures = rawTextures(f);
    if (textures.empty()) {
        state.SkipWithError("a texture could not be uploaded");
        return;
    }
    for (auto _ : state) drawRaw(f, textures);
    state.counters["quads"] = double(f.quads.size());
}

// The design-size frame composed into a texture, then stretched once over
// the whole canvas (a window's bars cleared black).
struct Composed {
    SDL_Texture* canvas = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> sources;
    std::vector<SDL_FRect> places;
    ~Composed() {
        if (canvas != nullptr) SDL_DestroyTexture(canvas);
    }
};

// Uploads the reference's textures; an error message when it cannot.
const char* prepareComposed(Fixture& f, Composed& c) {
    if (!f.ok || f.stretcher == nullptr) return "the round did not start at a scale";
    c.canvas = SDL_CreateTexture(f.stretcher, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 640, 1136);
    for (const Quad& q : f.quads) {
        Texture* source = q.text ? f.designText[q.texture].get() : q.texture;
        SDL_Texture* t = source != nullptr ? source->impl().textureFor(f.stretcher) : nullptr;
        if (t == nullptr || c.canvas == nullptr) return "a texture could not be made";
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        c.textures.push_back(t);
        // A label's part in its design-size pixels (and in those of the
        // part of them that the design-size label holds).
        SDL_Rect src = q.src;
        SDL_FRect place = q.dst;
        if (q.text) {
            const SDL_Rect& held = q.texture->impl().held;
            src.x += held.x;
            src.y += held.y;
            const float k = float(source->pixelsWide()) / float(q.texture->pixelsWide());
            src = SDL_Rect{int(std::lround(float(src.x) * k)), int(std::lround(float(src.y) * k)),
                           int(std::lround(float(src.w) * k)), int(std::lround(float(src.h) * k))};
            if (!toHeldPixels(source->impl(), src, place)) return "a label's part holds no pixels";
        }
        c.sources.push_back(src);
        c.places.push_back(place);
    }
    return nullptr;
}

void drawComposed(Fixture& f, const Composed& c) {
    SDL_SetRenderTarget(f.stretcher, c.canvas);
    SDL_SetRenderDrawColor(f.stretcher, 0, 0, 0, 255);
    SDL_RenderClear(f.stretcher);
    for (std::size_t i = 0; i < f.quads.size(); ++i) {
        SDL_SetTextureAlphaMod(c.textures[i], f.quads[i].opacity);
        SDL_RenderCopyF(f.stretcher, c.textures[i], &c.sources[i], &c.places[i]);
    }
    SDL_SetRenderTarget(f.stretcher, nullptr);
    // (On the window's own renderer the game's letterbox is left set.)
    SDL_RenderSetViewport(f.stretcher, nullptr);
    SDL_RenderSetClipRect(f.stretcher, nullptr);
    const Letterbox box = inWindow() ? windowCanvas() : Letterbox{0, 0, outputWide(), outputHigh()};
    if (inWindow()) SDL_RenderClear(f.stretcher);  // the bars
    const SDL_Rect to{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(f.stretcher, c.canvas, nullptr, &to);
    readBack(f.stretcher, f.output);
    SDL_RenderPresent(f.stretcher);
}

void RoundComposeStretch(benchmark::State& state) {
    Fixture& f = fixture();
    Composed c;
    if (const char* error = prepareComposed(f, c)) {
        state.SkipWithError(error);
        return;
    }
    for (auto _ : state) drawComposed(f, c);
    state.counters["quads"] = double(f.quads.size());
}

// The comparison at a scale: blocks of 16 x 16 design pixels, and the largest
// difference of a block's mean colour that it lets pass. Labels drawn for the
// output are bolder than design-size ones stretched (up to about 45 levels in
// a block, depending on the words), so blocks that a label reaches are let
// pass up to kTextBlockLimit, which catches a label drawn from the wrong
// picture or place but not always one left out. Elsewhere the two ways of
// scaling differ by up to about 25 levels at picture edges (35 below the
// design size, where filtered shrinking skips pixels), and a picture
// left out or misplaced moves its blocks by 44 to 210.
constexpr float kBlock = 16.f;
constexpr double kBlockLimit = 40.0;
constexpr double kTextBlockLimit = 64.0;

// The pixel (x, y) of an ARGB8888 surface.
Color4B surfacePixel(const SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    SDL_memcpy(&value,
               static_cast<const unsigned char*>(s->pixels) + std::size_t(y) * s->pitch +
                   std::size_t(x) * 4,
               sizeof value);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return Color4B{r, g, b, 255};
}

// At a scale the two sides cannot match pixel for pixel (the game draws its
// labels for the output, the reference at the design size, and the game
// scales each picture where the reference scales the whole frame), so one
// frame of each is compared block by block: the mean colour of each block of
// the output, channel by channel. The largest difference, in colour levels
// (-1 when a side cannot draw); `blocksOver` counts those above `limit`.
double worstBlockDifference(Fixture& f, int& blocksOver, double& worstText) {
    Composed c;
    if (prepareComposed(f, c) != nullptr) return -1;
    g_readBack = true;
    drawComposed(f, c);
    drawGame(f);
    g_readBack = false;
    const int w = screenWide(), h = screenHigh();
    const int block = std::max(1, int(std::lround(kBlock * float(outputHigh()) / 1136.f)));
    // The labels' places in output pixels, a design pixel wider all round.
    const Letterbox box = inWindow() ? windowCanvas() : Letterbox{0, 0, outputWide(), outputHigh()};
    const float k = float(box.height) / 1136.f;
    std::vector<SDL_Rect> labels;
    for (const Quad& q : f.quads)
        if (q.text)
            labels.push_back(SDL_Rect{box.x + int((q.dst.x - 1.f) * k),
                                      box.y + int((q.dst.y - 1.f) * k),
                                      int((q.dst.w + 2.f) * k) + 2, int((q.dst.h + 2.f) * k) + 2});
    double worst = 0;
    worstText = 0;
    blocksOver = 0;
    for (int by = 0; by < h; by += block)
        for (int bx = 0; bx < w; bx += block) {
            long game[3] = {0, 0, 0}, ref[3] = {0, 0, 0};
            int n = 0;
            for (int y = by; y < std::min(h, by + block); ++y)
                for (int x = bx; x < std::min(w, bx + block); ++x, ++n) {
                    const Color4B g =
                        f.window ? surfacePixel(f.window, x, y) : f.headless.pixel(x, y);
                    const Color4B r = surfacePixel(f.output, x, y);
                    game[0] += g.r, game[1] += g.g, game[2] += g.b;
                    ref[0] += r.r, ref[1] += r.g, ref[2] += r.b;
                }
            double mean = 0;
            for (int i = 0; i < 3; ++i)
                mean = std::max(mean, std::abs(double(game[i] - ref[i])) / n);
            const SDL_Rect here{bx, by, block, block};
            const bool text = std::any_of(labels.begin(), labels.end(), [&](const SDL_Rect& r) {
                return SDL_HasIntersection(&r, &here) == SDL_TRUE;
            });
            (text ? worstText : worst) = std::max(text ? worstText : worst, mean);
            if (mean > (text ? kTextBlockLimit : kBlockLimit)) ++blocksOver;
        }
    if (std::getenv("ROUND_BENCH_DIFF")) {
        if (f.window != nullptr) SDL_SaveBMP(f.window, "round-window.bmp");
        f.headless.screenshot("round-game.png");
        SDL_SaveBMP(f.output, "round-reference.bmp");
    }
    return worst;
}

// One frame of each side, compared pixel by pixel; the count of pixels that
// differ (-1 when a side cannot draw).
long differingPixels(Fixture& f) {
    const std::vector<SDL_Texture*> textures = rawTextures(f);
    if (!f.ok || textures.empty()) return -1;
    drawRaw(f, textures);
    f.headless.render();
    long differ = 0;
    SDL_Rect box{0, 0, 0, 0};
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 640; ++x) {
            const Color4B game = f.headless.pixel(x, y);
            const Color4B raw = surfacePixel(f.surface, x, y);
            if (raw.r == game.r && raw.g == game.g && raw.b == game.b) continue;
            if (differ++ == 0) box = SDL_Rect{x, y, 1, 1};
            box.w = std::max(box.x + box.w, x + 1) - std::min(box.x, x);
            box.x = std::min(box.x, x);
            box.h = y + 1 - box.y;
        }
    if (differ > 0 && std::getenv("ROUND_BENCH_DIFF")) {
        f.headless.screenshot("round-game.png");
        SDL_SaveBMP(f.surface, "round-raw.bmp");
    }
    if (differ > 0)
        std::fprintf(stderr, "round_bench: the frames differ within %d,%d %dx%d\n", box.x, box.y,
                     box.w, box.h);
    return differ;
}

void RoundStep(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    userInfo.health = 3;
    for (auto _ : state) {
        playBetweenFrames(f.headless, f.round);
        f.headless.frames(1);
        // A passed or lost level starts again, so every step is one of play.
        if (f.round->levelPassed || !f.round->getGameOverFlag()) {
            state.PauseTiming();
            shitVector.startKind = 2;
            Director::getInstance().replaceScene(GameFighting::scene());
            f.headless.frames(20);
            f.round = dynamic_cast<GameFighting*>(
                Director::getInstance().getRunningScene()->getChildren().at(0).get());
            while (!GameFighting::m_Ready) f.headless.frames(1);
            state.ResumeTiming();
        }
    }
    state.counters["words"] = double(f.round->fallingItems.size());
}

// The word label of the frame's lowest word, and the word it shows.
LabelTTF* wordLabel(QDungDung* item) {
    for (const RefPtr<Node>& child : item->getChildren())
        if (auto* label = dynamic_cast<LabelTTF*>(child.get())) return label;
    return nullptr;
}

void RoundSpawn(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok || f.round->fallingItems.empty()) {
        state.SkipWithError("the round did not start");
        return;
    }
    // A word is due when the newest one has fallen 200 below the top: the
    // newest one is held there while the new words come and go.
    QDungDung* newest = f.round->fallingItems.back().get();
    const float wasAt = newest->getPositionY();
    newest->setPositionY(900);
    std::size_t spawned = 0;
    for (auto _ : state) {
        const std::size_t before = f.round->fallingItems.size();
        f.round->shitFallWithWord();
        if (f.round->fallingItems.size() == before) break;
        RefPtr<QDungDung> word = f.round->fallingItems.back();
        // Its label uploaded, as the next frame's draw uploads it.
        LabelTTF* label = wordLabel(word.get());
        benchmark::DoNotOptimize(label->getTexture()->impl().textureFor(f.raw));
        // And gone again: its item, label, tile and upload.
        f.round->fallingItems.pop_back();
        f.round->removeChild(word.get(), true);
        word = nullptr;
        ++spawned;
    }
    newest->setPositionY(wasAt);
    if (spawned != std::size_t(state.iterations())) state.SkipWithError("a word did not spawn");
}

// The words of the round's level, which the round draws from.
std::vector<std::string> levelWords() {
    std::vector<std::string> words;
    if (LoadWordModleXML* tables = LoadWordModleXML::getSingletonPtr())
        for (const ModleFindWordInfo& w : tables->getLevelWords(userInfo.ruleId - 10))
            if (!w.details.empty()) words.push_back(w.details);
    return words;
}

// What a plain SDL program does for a new word: the round's word label
// ("Arial" 35 in (253, 253, 253) with a ring of 3 in (26, 26, 46), at the
// output's scale) rendered with SDL_ttf and uploaded to a software renderer,
// and a record of the word, its picture, its place and its tile's width (the
// tile's pieces are pictures loaded once). The label's pixels are the game's:
// the ring blended onto a see-through picture of the ring's colour, the fill
// blended over it (the ring's own pixels are one alpha step off those).
class PlainWords {
  public:
    explicit PlainWords(SDL_Renderer* target) : target_(target) {
        const std::string path = FileUtils::getInstance().fullPathForFilename("fonts/Arial.ttf");
        fill_ = TTF_OpenFont(path.c_str(), int(std::lround(35.f * g_scale)));
        stroke_ = TTF_OpenFont(path.c_str(), int(std::lround(35.f * g_scale)));
        if (stroke_ != nullptr) TTF_SetFontOutline(stroke_, ring_);
    }
    ~PlainWords() {
        for (const Word& w : shown) SDL_DestroyTexture(w.picture);
        if (fill_ != nullptr) TTF_CloseFont(fill_);
        if (stroke_ != nullptr) TTF_CloseFont(stroke_);
    }
    bool ok() const { return fill_ != nullptr && stroke_ != nullptr; }

    struct Word {
        const std::string* text;
        SDL_Texture* picture;
        SDL_Rect place;  // in the word's 400 x 150 box (and its ring's margin)
        int tileWidth;
    };
    // A new word, shown from now on; false when SDL fails.
    bool add(const std::string& text) {
        SDL_Surface* under = TTF_RenderUTF8_Blended(stroke_, text.c_str(), ringColour_);
        SDL_Surface* over = TTF_RenderUTF8_Blended(fill_, text.c_str(), fillColour_);
        SDL_Surface* label = under != nullptr
                                 ? SDL_CreateRGBSurfaceWithFormat(0, under->w, under->h, 32,
                                                                  SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
        SDL_Texture* picture = nullptr;
        if (over != nullptr && label != nullptr) {
            SDL_FillRect(label, nullptr, SDL_MapRGBA(label->format, 26, 26, 46, 0));
            SDL_BlitSurface(under, nullptr, label, nullptr);
            SDL_Rect at{ring_, ring_, over->w, over->h};
            SDL_BlitSurface(over, nullptr, label, &at);
            picture = SDL_CreateTextureFromSurface(target_, label);
        }
        if (picture != nullptr) {
            // Centred in the box, as the round centres its words.
            const int boxW = int(std::lround(400.f * g_scale)),
                      boxH = int(std::lround(150.f * g_scale));
            const SDL_Rect place{(boxW - over->w) / 2, (boxH - TTF_FontHeight(fill_)) / 2, under->w,
                                 under->h};
            shown.push_back(Word{&text, picture, place, std::clamp(under->w + 2 * 22, 96, 344)});
        }
        SDL_FreeSurface(label);
        SDL_FreeSurface(over);
        SDL_FreeSurface(under);
        return picture != nullptr;
    }
    // The newest word taken away.
    void dropNewest() {
        SDL_DestroyTexture(shown.back().picture);
        shown.pop_back();
    }
    std::vector<Word> shown;

  private:
    SDL_Renderer* target_;
    const int ring_ = int(std::lround(3.f * g_scale));
    const SDL_Color fillColour_{253, 253, 253, 255}, ringColour_{26, 26, 46, 255};
    TTF_Font* fill_ = nullptr;
    TTF_Font* stroke_ = nullptr;
};

void WordRenderSdl(benchmark::State& state) {
    Fixture& f = fixture();
    SDL_Renderer* target = f.raw;  // a software renderer, as the game's offscreen one
    if (!f.ok || target == nullptr) {
        state.SkipWithError("the round did not start");
        return;
    }
    PlainWords plain(target);
    const std::vector<std::string> words = levelWords();
    if (!plain.ok() || words.empty()) {
        state.SkipWithError("no font or no words");
        return;
    }
    // Six words on screen already, as in the round.
    for (int i = 0; i < 6; ++i) plain.add(words[std::size_t(i) % words.size()]);
    std::size_t next = 0;
    for (auto _ : state) {
        // The round draws every word of its level once before any again.
        if (!plain.add(words[next])) {
            state.SkipWithError("SDL failed");
            break;
        }
        next = next + 1 == words.size() ? 0 : next + 1;
        plain.dropNewest();
    }
}

// The ARGB pixels of an uploaded picture drawn unblended at `at` on a
// see-through `w` x `h` canvas.
std::vector<Uint32> canvasWith(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect* from,
                               const SDL_Rect& at, int w, int h) {
    std::vector<Uint32> pixels(std::size_t(w) * std::size_t(h), 0);
    SDL_Texture* canvas =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (canvas == nullptr) return {};
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(picture, &mode);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, canvas);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, from, &at);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetTextureBlendMode(picture, mode);
    SDL_DestroyTexture(canvas);
    return pixels;
}

// The frame's lowest word as the game drew its label and as the plain SDL
// side draws it, compared in the label's box pixel by pixel (colour and alpha
// where either is not see-through); the count that differ, -1 when a side
// cannot draw.
long differingWordPixels(Fixture& f) {
    if (!f.ok || f.round->fallingItems.empty()) return -1;
    QDungDung* item = f.round->fallingItems.front().get();
    LabelTTF* label = wordLabel(item);
    Texture* texture = label != nullptr ? label->getTexture() : nullptr;
    PlainWords plain(f.raw);
    if (texture == nullptr || !plain.ok() || !plain.add(item->wordInfo.details)) return -1;
    const int w = texture->pixelsWide(), h = texture->pixelsHigh();
    const Texture::Impl& impl = texture->impl();
    SDL_Texture* game = texture->impl().textureFor(f.raw);
    if (game == nullptr) return -1;
    const SDL_Rect held{0, 0, impl.held.w, impl.held.h};
    const std::vector<Uint32> ours = canvasWith(f.raw, game, &held, impl.held, w, h);
    const std::vector<Uint32> theirs =
        canvasWith(f.raw, plain.shown.back().picture, nullptr, plain.shown.back().place, w, h);
    if (ours.empty() || theirs.size() != ours.size()) return -1;
    long differ = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != theirs[i] && ((ours[i] | theirs[i]) >> 24) != 0) ++differ;
    if (differ > 0)
        std::fprintf(stderr, "round_bench: the word \"%s\" differs from the plain SDL one\n",
                     item->wordInfo.details.c_str());
    return differ;
}

BENCHMARK(RoundDraw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RoundRawSdl)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RoundStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RoundSpawn)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(WordRenderSdl)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(RoundComposeStretch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    }
    double median(const std::string& name) {
        std::vector<double>& v = times[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
};

// Plays `n` frames of the round without drawing.
int logicFrames(int n) {
    Fixture& f = fixture();
    if (!f.ok) return 1;
    userInfo.health = 3;
    int played = 0;
    for (; played < n && f.round->getGameOverFlag() && !f.round->levelPassed; ++played) {
        playBetweenFrames(f.headless, f.round);
        f.headless.frames(1);
    }
    std::printf("%d frame steps played, %zu words on screen, %d sorted\n", played,
                f.round->fallingItems.size(), f.round->sortedCount);
    return 0;
}

// Plays `n` frames of the round as the player above plays it (from a fresh
// round, through its first words and first effects), each frame step followed
// by a draw, and prints the slowest frame and the median (the frames of the
// fade into the round left out).
// The slowest and the median of some frames, each with its frame number.
struct FrameTimes {
    std::vector<std::pair<double, int>> us;  // time, frame

    void add(double t, int frame) { us.emplace_back(t, frame); }
    void print(const char* what) {
        if (us.empty()) return;
        std::sort(us.begin(), us.end());
        std::printf("%s: %zu frames, median %.0f us, slowest %.0f us (frame %d)", what, us.size(),
                    us[us.size() / 2].first, us.back().first, us.back().second);
        // The next slowest, to tell a frame that is slow every run from noise.
        std::printf(", then");
        for (std::size_t i = 2; i <= 5 && i <= us.size(); ++i)
            std::printf(" %.0f (%d)", us[us.size() - i].first, us[us.size() - i].second);
        std::printf("\n");
    }
};

int worstFrames(int n, int pauseAt, bool paced) {
    Fixture& f = fixture();
    if (!f.ok) return 1;
    userInfo.health = 3;
    shitVector.startKind = 2;
    Director::getInstance().replaceScene(GameFighting::scene());
    // As in the window loop, a frame does not wait for the saves it hands to
    // the writer thread.
    f.headless.setWaitForSaves(false);
    const Size win = Director::getInstance().getWinSize();
    // The pause window's help button, and the help window's close button.
    const Point help(win.width / 2 + 70, win.height / 2 + 25);
    const Point helpClose(win.width - 80, win.height / 2 + 280);
    // Play until the level is passed, then on through its picture and
    // celebration (3 s) into the success window.
    constexpr int kAfterPassed = 300;
    FrameTimes play, paused, passed;
    double marked[4] = {0, 0, 0, 0};  // pause, help opened, help closed, play on
    int passedAt = -1;
    for (int i = 0; i < n && (passedAt < 0 || i < passedAt + kAfterPassed); ++i) {
        f.round = dynamic_cast<GameFighting*>(
            Director::getInstance().getRunningScene()->getChildren().at(0).get());
        if (f.round == nullptr) break;
        if (GameFighting::m_Ready && passedAt < 0) playBetweenFrames(f.headless, f.round);
        const bool changing = Director::getInstance().isInSceneFade();
        const bool pauseShown = GameFighting::m_controlBack;
        const auto start = std::chrono::steady_clock::now();
        // A pause on the back key, the help opened and closed by its buttons,
        // and play on by Enter (the focus ring starts on play on), each inside
        // the frame as the window loop handles input, so the frames that open
        // and close a window count with all they do.
        const int mark = pauseAt > 0 ? (i - pauseAt) / 20 : -1;
        const bool marking = pauseAt > 0 && i >= pauseAt && (i - pauseAt) % 20 == 0 && mark < 4;
        if (marking && mark == 0) f.headless.back();
        if (marking && mark == 1) f.headless.tap(help);
        if (marking && mark == 2) f.headless.tap(helpClose);
        if (marking && mark == 3) f.headless.key(KeyCode::Enter);
        f.headless.frames(1);
        f.headless.render();
        const double t =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        // The frames of the scene change belong to the screens, not to play.
        // Paced, each frame starts 1/60 s after the one before, as in the
        // window loop: the work handed to other threads (pictures decoded
        // ahead, saves) has that long, not one frame's drawing.
        if (paced) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        if (changing || Director::getInstance().isInSceneFade()) continue;
        if (marking) marked[mark] = t;
        if (passedAt < 0 && f.round->levelPassed) passedAt = i;  // this frame passed it
        if (passedAt >= 0)
            passed.add(t, i);
        else if (pauseShown || GameFighting::m_controlBack)
            paused.add(t, i);
        else
            play.add(t, i);
    }
    if (pauseAt > 0 && GameFighting::m_controlBack)
        std::fprintf(stderr, "round_bench: the pause window did not close\n");
    play.print("play (step and draw)");
    if (pauseAt > 0) {
        paused.print("paused (the pause window, its help over it)");
        std::printf(
            "paused at frame %d, help at %d, closed at %d, played on at %d: those "
            "frames %.0f, %.0f, %.0f, %.0f us\n",
            pauseAt, pauseAt + 20, pauseAt + 40, pauseAt + 60, marked[0], marked[1], marked[2],
            marked[3]);
    }
    passed.print("after the level was passed (its picture, then the success window)");
    if (passedAt >= 0) std::printf("the level was passed in frame %d\n", passedAt);
    return 0;
}

// Reports a pixel comparison of one `what` (a count of differing pixels, -1
// when a side could not draw); true when both sides drew the same.
bool sameOnBothSides(const char* what, long differ) {
    if (differ < 0)
        std::fprintf(stderr, "round_bench: a side could not draw its %s\n", what);
    else if (differ > 0)
        std::fprintf(stderr,
                     "round_bench: the plain SDL %s differs from the game's in %ld pixels\n", what,
                     differ);
    else
        std::printf("the game's %s and the plain SDL %s are the same, pixel for pixel\n", what,
                    what);
    return differ == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            g_scale = std::max(0.25f, float(std::atof(argv[++i])));
            g_scaleGiven = true;
            continue;
        }
        if (std::strcmp(argv[i], "--accelerated") == 0) {
            g_accelerated = true;
            continue;
        }
        if (std::strcmp(argv[i], "--one-thread") == 0) {
            engine::setBandHelpers(0);
            continue;
        }
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc &&
            std::sscanf(argv[++i], "%dx%d", &g_windowWide, &g_windowHigh) == 2 &&
            g_windowWide > 0 && g_windowHigh > 0) {
            g_scale = float(windowCanvas().height) / 1136.f;
            continue;
        }
        args.push_back(argv[i]);
    }
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    // The display's video driver, which the offscreen start leaves alone once
    // video is running.
    if (g_accelerated && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "round_bench: no display: %s\n", SDL_GetError());
        return 1;
    }
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--logic-frames") == 0) return logicFrames(std::atoi(argv[i + 1]));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--worst-frames") == 0) {
            int pauseAt = 0;  // --pause-at F: the back key at frame F, play on 60 frames later
            for (int j = 1; j + 1 < argc; ++j)
                if (std::strcmp(argv[j], "--pause-at") == 0) pauseAt = std::atoi(argv[j + 1]);
            bool paced = false;  // --paced: 60 frames a second
            for (int j = 1; j < argc; ++j) paced = paced || std::strcmp(argv[j], "--paced") == 0;
            return worstFrames(std::atoi(argv[i + 1]), pauseAt, paced);
        }
    if (scaled()) {
        // Pictures scaled as the desktop window scales them.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        int over = 0;
        double worstText = 0;
        const double worst = worstBlockDifference(fixture(), over, worstText);
        if (worst < 0 || over > 0) {
            std::fprintf(stderr,
                         worst < 0 ? "round_bench: a side could not draw its frame\n"
                                   : "round_bench: %d blocks of the reference differ from the "
                                     "game's frame by more than %.0f levels (%.0f under a "
                                     "label; worst %.1f, under a label %.1f)\n",
                         over, kBlockLimit, kTextBlockLimit, worst, worstText);
            return 1;
        }
        std::printf(
            "the game's frame and the reference agree block by block (worst block %.1f "
            "levels apart, under a label %.1f)\n",
            worst, worstText);
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double draw = reporter.median("RoundDraw"),
                     reference = reporter.median("RoundComposeStretch");
        if (draw > 0 && reference > 0)
            std::printf(
                "at %dx%d%s: round frame drawn %.0f us, composed and stretched %.0f us, "
                "ratio %.3f\n",
                outputWide(), outputHigh(),
                inWindow() ? (" in a " + std::to_string(g_windowWide) + "x" +
                              std::to_string(g_windowHigh) + " window")
                                 .c_str()
                           : "",
                draw, reference, draw / reference);
        benchmark::Shutdown();
        return 0;
    }
    // Both sides draw the same frame and the same new word, or nothing is timed.
    if (!sameOnBothSides("frame", differingPixels(fixture())) ||
        !sameOnBothSides("word", differingWordPixels(fixture())))
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double draw = reporter.median("RoundDraw"), raw = reporter.median("RoundRawSdl");
    if (draw > 0 && raw > 0)
        std::printf("round frame drawn %.0f us, raw SDL %.0f us, ratio %.3f\n", draw, raw,
                    draw / raw);
    const double spawn = reporter.median("RoundSpawn"), plain = reporter.median("WordRenderSdl");
    if (spawn > 0 && plain > 0)
        std::printf("a new word %.1f us, the plain SDL word %.1f us, ratio %.3f\n", spawn, plain,
                    spawn / plain);
    benchmark::Shutdown();
    return 0;
}
