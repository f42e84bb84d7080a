#pragma once
// Backend data of a Texture. The decoded pixels live in an SDL_Surface only
// until the first upload: from then on the renderer's SDL_Texture is the one
// copy. A renderer that needs the pixels again (another renderer, or the same
// one after a lost device) makes them anew from the texture's source: the
// picture file read and decoded again, the text rendered again, the colour
// filled again. While a renderer is registered as the upload target, new
// textures go straight to it, so no decoded copy lingers even in runs that
// draw rarely (offscreen).

#include "engine/Texture.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

namespace engine {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Texture::Impl {
    enum class Source { File, Text, Solid };

    // `knownVisible`: the visible part when the maker knows it (text), so the
    // pixels need no scan.
    Impl(Source source, SurfacePtr pixels, const SDL_Rect* knownVisible = nullptr);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The uploaded copy for this renderer, made on first call (from the kept
    // pixels or from the source); null when that fails (logged once).
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // Hands the pixels to the upload target, if there is one.
    void uploadNow();
    // The pixels made again from the source; null (logged) when that fails.
    SurfacePtr remake() const;
    bool holdsPixels() const { return surface != nullptr; }

    Source source;
    std::string path;     // Source::File: the full path
    TextDefinition text;  // Source::Text
    Color4B colour;       // Source::Solid
    int width = 0;        // pixels
    int height = 0;
    Size designSize;      // design units (text drawn at a pixel scale)
    bool opaque = false;  // every pixel has alpha 255: drawn without blending
    // A pixel rectangle holding every pixel that is not fully see-through
    // (0 x 0 when there is none): the smallest one for pictures, the part its
    // glyphs were drawn into for text. The renderer draws no more of the
    // picture than that, so a label's empty box costs nothing.
    SDL_Rect visible{0, 0, 0, 0};

    SDL_Surface* surface = nullptr;  // owned, ARGB8888; null once uploaded
    std::map<SDL_Renderer*, SDL_Texture*> uploaded;
    bool uploadFailed = false;

    // The renderer that new textures upload to at once (null: none).
    static void setUploadTarget(SDL_Renderer* renderer);
    static SDL_Renderer* uploadTarget();
    // A renderer about to be destroyed calls this: SDL frees its textures
    // itself, so every texture forgets its copy for that renderer.
    static void forgetRenderer(SDL_Renderer* renderer);
    // Destroys every uploaded copy of every live texture; the next draw
    // uploads again from the sources.
    static void dropAllUploads();
};

// True when no pixel of the ARGB8888 surface is see-through.
bool surfaceIsOpaque(const SDL_Surface* surface);
// The bounds of the ARGB8888 surface's pixels with alpha above 0.
SDL_Rect visibleBounds(const SDL_Surface* surface);

}  // namespace engine
