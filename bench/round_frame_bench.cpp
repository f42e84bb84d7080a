// The round as it is played, through the real game: AppDelegate, the built
// resources and a round of level 5 with six words falling, two warning lights
// lit, the progress bar at 60 %, the combo picture with "12" and the side
// highlight, and the button menu.
//   RoundDraw    draws that frame offscreen (Headless::render)
//   RoundRawSdl  draws the same textures at the same places with plain SDL on
//                a surface of the same size, as a naive program would: a
//                clear, then every quad blended with its opacity as alpha
//                modulation; a label is its text rendered white and tinted
//                with the label's colour by colour modulation (the engine
//                draws the text in its colour instead)
//   RoundRawSdlUntinted  the same, but the labels are the engine's own
//                coloured text, drawn without colour modulation: a stricter
//                floor than the naive drawing
//   RoundStep    one frame step of a round being played (no drawing): words
//                fall and fly, the player's swipes come between frames
// With --logic-frames N the program only plays N frames of the round, for
// counting instructions with callgrind. ROUND_BENCH_LIST=1 lists the quads
// of the frame on standard error.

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
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;

struct Quad {
    Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    std::uint8_t opacity;
    Color3B tint;  // what the naive side modulates with
    bool text;
};

// What the engine draws, as SDL pixel rectangles (fully transparent parts are
// skipped by the engine, so they are skipped here too).
class Recorder : public Renderer {
  public:
    void drawTexture(Texture& t, const Rect& src, bool, const Rect& dest, const AffineTransform& m,
                     std::uint8_t opacity, Color3B tint) override {
        if (opacity == 0) return;
        Rect world = m.apply(dest);
        // A label's colour is in its text's pixels; the naive side tints.
        const bool text = t.impl().source == Texture::Impl::Source::Text;
        quads.push_back(
            {&t,
             {int(src.origin.x), int(src.origin.y), int(src.size.width), int(src.size.height)},
             {world.getMinX(), 1136.f - world.getMaxY(), world.size.width, world.size.height},
             opacity,
             text ? t.impl().text.colour : tint,
             text});
    }
    void fillRect(const Rect&, Color4B) override {}
    std::vector<Quad> quads;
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
        // Six words 140 apart, the lowest just above the figure.
        for (int i = 0; i < 6; ++i) {
            if (!round->fallingItems.empty()) round->fallingItems.back()->setPositionY(900);
            round->shitFallWithWord();
        }
        // The figure's box reaches 5 above its picture; the lowest word's box
        // stops 2 short of it.
        const float figureTop =
            round->manSprite->getPositionY() + round->manSprite->getContentSize().height / 2 + 5.f;
        for (std::size_t i = 0; i < round->fallingItems.size(); ++i) {
            const float half = round->fallingItems[i]->getContentSize().height / 2;
            round->fallingItems[i]->setPositionY(figureTop + 2.f + half + 140.f * float(i));
        }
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
        // The naive side's labels: the same text, white.
        for (const Quad& q : quads) {
            if (!q.text) continue;
            TextDefinition white = q.texture->impl().text;
            white.colour = Color3B();
            whiteText[q.texture] = Texture::createFromText(white);
        }
        if (std::getenv("ROUND_BENCH_LIST"))
            for (const Quad& q : quads)
                std::fprintf(stderr,
                             "%s %dx%d, part %d,%d %dx%d at %.1f,%.1f %.1fx%.1f, opacity %d, "
                             "naive tint %d,%d,%d%s\n",
                             q.text ? "text" : "picture", q.texture->pixelsWide(),
                             q.texture->pixelsHigh(), q.src.x, q.src.y, q.src.w, q.src.h, q.dst.x,
                             q.dst.y, q.dst.w, q.dst.h, q.opacity, q.tint.r, q.tint.g, q.tint.b,
                             q.texture->isOpaque() ? ", opaque" : "");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        raw = SDL_CreateSoftwareRenderer(surface);
    }
    ~Fixture() {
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
    Headless headless;
    bool ok = false;
    GameFighting* round = nullptr;
    std::vector<Quad> quads;
    std::map<Texture*, RefPtr<Texture>> whiteText;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* raw = nullptr;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void RoundDraw(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the round did not start (are the resources built?)");
        return;
    }
    for (auto _ : state) f.headless.render();
    state.counters["quads"] = double(f.quads.size());
    if (const char* shot = std::getenv("ROUND_BENCH_SHOT")) f.headless.screenshot(shot);
}

// The naive drawing; `tinted`: the labels white and colour-modulated, else
// the engine's own coloured text unmodulated.
void rawSdl(benchmark::State& state, bool tinted) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (Quad& q : f.quads) {
        Texture* source = q.text && tinted ? f.whiteText[q.texture].get() : q.texture;
        SDL_Texture* t = source != nullptr ? source->impl().textureFor(f.raw) : nullptr;
        if (t == nullptr) {
            state.SkipWithError("a texture could not be uploaded");
            return;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(f.raw, 0, 0, 0, 255);
        SDL_RenderClear(f.raw);
        for (std::size_t i = 0; i < f.quads.size(); ++i) {
            const Quad& q = f.quads[i];
            if (tinted)
                SDL_SetTextureColorMod(textures[i], q.tint.r, q.tint.g, q.tint.b);
            else
                SDL_SetTextureColorMod(textures[i], 255, 255, 255);
            SDL_SetTextureAlphaMod(textures[i], q.opacity);
            SDL_RenderCopyF(f.raw, textures[i], &q.src, &q.dst);
        }
        SDL_RenderPresent(f.raw);
    }
    state.counters["quads"] = double(f.quads.size());
}

void RoundRawSdl(benchmark::State& state) {
    rawSdl(state, true);
}

void RoundRawSdlUntinted(benchmark::State& state) {
    rawSdl(state, false);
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

BENCHMARK(RoundDraw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RoundRawSdl)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RoundRawSdlUntinted)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RoundStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--logic-frames") == 0) return logicFrames(std::atoi(argv[i + 1]));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double draw = reporter.median("RoundDraw"), raw = reporter.median("RoundRawSdl"),
                 untinted = reporter.median("RoundRawSdlUntinted");
    if (draw > 0 && raw > 0)
        std::printf("round frame drawn %.0f us, raw SDL %.0f us, ratio %.3f (goal <= 0.5)\n", draw,
                    raw, draw / raw);
    if (draw > 0 && untinted > 0)
        std::printf("against raw SDL with the labels' colour in their pixels %.0f us: ratio %.3f\n",
                    untinted, draw / untinted);
    benchmark::Shutdown();
    return 0;
}
