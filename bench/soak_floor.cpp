// The floor of memory for one screen: what any program must hold to show that
// screen with the game's libraries and sounds, and nothing of the game. It
// loads the same libraries as the game (SDL's, libxml2 and protobuf-lite,
// each called once so the loader cannot leave one out), starts SDL's video
// and audio (dummy drivers) as the offscreen game does, opens the mixer with
// the game's settings, streams the music and decodes the effects named in the
// list, decodes each picture of the list and uploads it to a software
// renderer of the design size, fills and uploads each colour block, renders each text of the list
// with SDL_ttf (its ring under it when it has one) and uploads it, draws everything once and
// presents. Then it prints its peak resident size (VmHWM).
//   soak_floor LIST
// LIST holds one item a line, its fields split by tabs:
//   music   PATH
//   effect  PATH
//   picture PATH
//   text    FONT_PATH  PIXEL_SIZE  RING_PIXELS  WRAP_PIXELS  R  G  B  TEXT
//   solid   WIDTH  HEIGHT  R  G  B  A       a block of one colour
// (TEXT with its line breaks written as "\n"; WRAP_PIXELS 0: one line).
// soak_bench writes the list from what the game's screen draws.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <google/protobuf/stubs/common.h>
#include <libxml/parser.h>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

double peakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) out.push_back(field);
    return out;
}

std::string unescapeBreaks(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

SDL_Surface* toArgb(SDL_Surface* s) {
    SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(s);
    return argb;
}

// One open font per file, size and ring, as a font cache keeps them.
TTF_Font* fontFor(const std::string& path, int size, int ring) {
    static std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    TTF_Font*& font = fonts[{path, size, ring}];
    if (font == nullptr) {
        font = TTF_OpenFont(path.c_str(), size);
        if (font != nullptr && ring > 0) TTF_SetFontOutline(font, ring);
    }
    return font;
}

// The text drawn as the game draws a label: the ring (if any), the glyphs
// over it, one surface.
SDL_Surface* renderText(const std::vector<std::string>& f) {
    const int size = std::atoi(f[2].c_str()), ring = std::atoi(f[3].c_str());
    const auto wrap = Uint32(std::atoi(f[4].c_str()));
    const SDL_Color ink{Uint8(std::atoi(f[5].c_str())), Uint8(std::atoi(f[6].c_str())),
                        Uint8(std::atoi(f[7].c_str())), 255};
    const std::string text = unescapeBreaks(f[8]);
    TTF_Font* font = fontFor(f[1], size, 0);
    if (font == nullptr) return nullptr;
    SDL_Surface* fill = toArgb(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ink, wrap));
    if (ring == 0 || fill == nullptr) return fill;
    TTF_Font* ringFont = fontFor(f[1], size, ring);
    const SDL_Color ringInk{26, 26, 46, 255};
    SDL_Surface* out =
        ringFont ? toArgb(TTF_RenderUTF8_Blended_Wrapped(ringFont, text.c_str(), ringInk, wrap))
                 : nullptr;
    if (out == nullptr) return fill;
    SDL_Rect at{ring, ring, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, out, &at);
    SDL_FreeSurface(fill);
    return out;
}

SDL_Surface* solid(const std::vector<std::string>& f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), 32, SDL_PIXELFORMAT_ARGB8888);
    if (s != nullptr)
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGBA(s->format, Uint8(std::atoi(f[3].c_str())), Uint8(std::atoi(f[4].c_str())),
                        Uint8(std::atoi(f[5].c_str())), Uint8(std::atoi(f[6].c_str()))));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soak_floor LIST\n");
        return 2;
    }
#ifdef __GLIBC__
    // Every picture in a mapping of its own, as the game keeps them: without
    // it glibc raises its bound after the first free and takes later pictures
    // from the heap, and the peak would hang on the order of the list.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    xmlCheckVersion(LIBXML_VERSION);
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0 ||
        SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "soak_floor: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "soak_floor: %s\n", Mix_GetError());
        return 1;
    }
    Mix_AllocateChannels(16);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "soak_floor: %s\n", SDL_GetError());
        return 1;
    }

    std::ifstream list(argv[1]);
    std::string line;
    Mix_Music* music = nullptr;
    std::vector<Mix_Chunk*> effects;
    std::vector<SDL_Texture*> shown;
    int failed = 0;
    while (std::getline(list, line)) {
        const std::vector<std::string> f = fields(line);
        if (f.size() < 2) continue;
        if (f[0] == "music" && music == nullptr) {
            music = Mix_LoadMUS_RW(SDL_RWFromFile(f[1].c_str(), "rb"), 1);
            if (music == nullptr || Mix_PlayMusic(music, -1) != 0) ++failed;
        } else if (f[0] == "effect") {
            Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(f[1].c_str(), "rb"), 1);
            if (chunk == nullptr) ++failed;
            effects.push_back(chunk);
        } else if (f[0] == "picture" || (f[0] == "text" && f.size() == 9) ||
                   (f[0] == "solid" && f.size() == 7)) {
            SDL_Surface* pixels = f[0] == "picture" ? toArgb(IMG_Load(f[1].c_str()))
                                  : f[0] == "text"  ? renderText(f)
                                                    : solid(f);
            SDL_Texture* texture =
                pixels ? SDL_CreateTextureFromSurface(renderer, pixels) : nullptr;
            SDL_FreeSurface(pixels);
            if (texture == nullptr) {
                std::fprintf(stderr, "soak_floor: %s: %s\n", f[1].c_str(), SDL_GetError());
                ++failed;
                continue;
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            shown.push_back(texture);
        }
    }
    for (SDL_Texture* texture : shown) {
        SDL_Rect at{0, 0, 0, 0};  // each at its own size: no scaled copies
        SDL_QueryTexture(texture, nullptr, nullptr, &at.w, &at.h);
        SDL_RenderCopy(renderer, texture, nullptr, &at);
    }
    SDL_RenderPresent(renderer);
    std::printf("%zu pictures and texts, %zu effects: peak resident size %.1f MB\n", shown.size(),
                effects.size(), peakMb());
    for (SDL_Texture* texture : shown) SDL_DestroyTexture(texture);
    for (Mix_Chunk* chunk : effects)
        if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return failed == 0 ? 0 : 1;
}
