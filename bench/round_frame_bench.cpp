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
// Before timing, one frame of each side is drawn and compared pixel by pixel,
// and so is one word's label: the program fails when they differ, so both sides always draw the
// same picture. With --logic-frames N the program only plays N frames of the round, for counting
// instructions with callgrind. ROUND_BENCH_LIST=1 lists the quads of the frame on standard error.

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
#include <vector>

namespace {

using namespace engine;

float g_scale = 1.f;  // the output's size over the design size
int outputWide() {
    return int(std::lround(640.f * g_scale));
}
int outputHigh() {
    return int(std::lround(1136.f * g_scale));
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
        if (g_scale != 1.f) {
            for (const Quad& q : quads) {
                if (!q.text) continue;
                TextDefinition design = q.texture->impl().text;
                design.scale = 1.f;
                designText[q.texture] = Texture::createFromText(design);
            }
            output = SDL_CreateRGBSurfaceWithFormat(0, outputWide(), outputHigh(), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
            stretcher = output ? SDL_CreateSoftwareRenderer(output) : nullptr;
        }
    }
    ~Fixture() {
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
// the whole output.
void RoundComposeStretch(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok || f.stretcher == nullptr) {
        state.SkipWithError("the round did not start at a scale");
        return;
    }
    SDL_Texture* canvas = SDL_CreateTexture(f.stretcher, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, 640, 1136);
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> sources;
    std::vector<SDL_FRect> places;
    for (const Quad& q : f.quads) {
        Texture* source = q.text ? f.designText[q.texture].get() : q.texture;
        SDL_Texture* t = source != nullptr ? source->impl().textureFor(f.stretcher) : nullptr;
        if (t == nullptr || canvas == nullptr) {
            state.SkipWithError("a texture could not be made");
            return;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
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
            if (!toHeldPixels(source->impl(), src, place)) {
                state.SkipWithError("a label's part holds no pixels");
                return;
            }
        }
        sources.push_back(src);
        places.push_back(place);
    }
    for (auto _ : state) {
        SDL_SetRenderTarget(f.stretcher, canvas);
        SDL_SetRenderDrawColor(f.stretcher, 0, 0, 0, 255);
        SDL_RenderClear(f.stretcher);
        for (std::size_t i = 0; i < f.quads.size(); ++i) {
            SDL_SetTextureAlphaMod(textures[i], f.quads[i].opacity);
            SDL_RenderCopyF(f.stretcher, textures[i], &sources[i], &places[i]);
        }
        SDL_SetRenderTarget(f.stretcher, nullptr);
        SDL_RenderCopy(f.stretcher, canvas, nullptr, nullptr);
        SDL_RenderPresent(f.stretcher);
    }
    SDL_DestroyTexture(canvas);
    state.counters["quads"] = double(f.quads.size());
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
            Uint32 value = 0;
            SDL_memcpy(&value,
                       static_cast<const unsigned char*>(f.surface->pixels) +
                           std::size_t(y) * f.surface->pitch + std::size_t(x) * 4,
                       sizeof value);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, f.surface->format, &r, &g, &b);
            if (r == game.r && g == game.g && b == game.b) continue;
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
int worstFrames(int n) {
    Fixture& f = fixture();
    if (!f.ok) return 1;
    userInfo.health = 3;
    shitVector.startKind = 2;
    Director::getInstance().replaceScene(GameFighting::scene());
    std::vector<double> us;
    for (int i = 0; i < n && (us.empty() || !f.round->levelPassed); ++i) {
        f.round = dynamic_cast<GameFighting*>(
            Director::getInstance().getRunningScene()->getChildren().at(0).get());
        if (f.round != nullptr && GameFighting::m_Ready) playBetweenFrames(f.headless, f.round);
        const bool changing = Director::getInstance().isInSceneFade();
        const auto start = std::chrono::steady_clock::now();
        f.headless.frames(1);
        f.headless.render();
        // The frames of the scene change belong to the screens, not to play.
        if (changing || Director::getInstance().isInSceneFade()) continue;
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    const double worst = *std::max_element(us.begin(), us.end());
    const auto slowest = std::max_element(us.begin(), us.end()) - us.begin();
    std::sort(us.begin(), us.end());
    std::printf("%zu frames (step and draw): median %.0f us, slowest %.0f us (frame %ld)\n",
                us.size(), us[us.size() / 2], worst, long(slowest));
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
            continue;
        }
        args.push_back(argv[i]);
    }
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--logic-frames") == 0) return logicFrames(std::atoi(argv[i + 1]));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--worst-frames") == 0) return worstFrames(std::atoi(argv[i + 1]));
    if (g_scale != 1.f) {
        // Pictures scaled as the desktop window scales them.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double draw = reporter.median("RoundDraw"),
                     reference = reporter.median("RoundComposeStretch");
        if (draw > 0 && reference > 0)
            std::printf(
                "at %dx%d: round frame drawn %.0f us, composed and stretched %.0f us, "
                "ratio %.3f\n",
                outputWide(), outputHigh(), draw, reference, draw / reference);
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
