// The floor of start-up: what any program that shows the logo with the game's
// libraries must do. It loads the same libraries as the game (SDL's, libxml2
// and protobuf-lite, each called once so the loader cannot leave one out),
// starts SDL's video (dummy driver), SDL_image, SDL_ttf and SDL_mixer
// (without opening the audio device), decodes the logo atlas, uploads it to a
// software renderer of the design size, draws the logo scene's first frame
// from it (the black background and the first figure, where the scene puts
// them) and presents once. It prints "presented <ns>" (CLOCK_MONOTONIC) on
// standard output at that moment; given a second argument, it then writes the
// frame there as PNG, for startup_bench to compare with the game's.
//   startup_floor RESOURCE_DIR [FRAME_PNG]

#include "BenchRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <google/protobuf/stubs/common.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: startup_floor RESOURCE_DIR [FRAME_PNG]\n");
        return 2;
    }
    xmlCheckVersion(LIBXML_VERSION);
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(0);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    const std::string atlas = std::string(argv[1]) + "/LOGO-hd.png";
    SDL_Surface* pixels = IMG_Load(atlas.c_str());
    SDL_Surface* argb =
        pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Texture* texture =
        renderer && argb ? SDL_CreateTextureFromSurface(renderer, argb) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "startup_floor: %s: %s\n", atlas.c_str(), SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(pixels);
    SDL_FreeSurface(argb);
    // The atlas rectangles of "bBlack.PNG" and "pAnime_1.png"; the figure's
    // frame is trimmed to 240 x 324 of 340 x 440 and centred at (300, 568) of
    // the design canvas, y up, so its pixels start at (200, 403).
    const SDL_Rect background{2, 2, 640, 1136};
    const SDL_Rect figure{644, 668, 240, 324};
    const SDL_Rect figureAt{200, 403, 240, 324};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, &background, nullptr);
    SDL_RenderCopy(renderer, texture, &figure, &figureAt);
    SDL_RenderPresent(renderer);
    std::printf("presented %lld\n", benchrun::monotonicNs());
    std::fflush(stdout);
    if (argc == 3 && IMG_SavePNG(target, argv[2]) != 0) {
        std::fprintf(stderr, "startup_floor: %s: %s\n", argv[2], SDL_GetError());
        return 1;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
