#pragma once
// Backend data of a Texture: the decoded pixels stay in an SDL_Surface (so a
// texture can be loaded and measured without a window) and each renderer that
// draws it gets its own SDL_Texture, uploaded on first use.

#include "engine/Texture.h"

#include <SDL.h>

#include <map>

namespace engine {

struct Texture::Impl {
    explicit Impl(SDL_Surface* s);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The uploaded copy for this renderer, made on first call; null when the
    // upload fails (logged once).
    SDL_Texture* textureFor(SDL_Renderer* renderer);

    SDL_Surface* surface = nullptr;  // owned, ARGB8888
    std::map<SDL_Renderer*, SDL_Texture*> uploaded;
    bool uploadFailed = false;

    // A renderer about to be destroyed calls this: SDL frees its textures
    // itself, so every texture forgets its copy for that renderer.
    static void forgetRenderer(SDL_Renderer* renderer);
    // Destroys every uploaded copy of every live texture; the next draw
    // uploads again.
    static void dropAllUploads();
};

}  // namespace engine
