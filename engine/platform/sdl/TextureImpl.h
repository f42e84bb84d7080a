#pragma once
// Backend data of a Texture. The decoded pixels live in an SDL_Surface only
// until the first upload: from then on the renderer's SDL_Texture is the one
// copy. A renderer that needs the pixels again (another renderer, or the same
// one after a lost device) makes them anew from the texture's source: the
// picture file read and decoded again, the text rendered again, the colour
// filled again. On the software output the pictures that the engine draws
// itself (1:1, scaled and turned) are drawn from the decoded pixels, which
// are then never uploaded.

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
    // `held`: where the pixels lie in the picture when they are only a part of
    // it (text keeps only the part around its glyphs); everything outside that
    // part is see-through; the whole picture is then wholeW x wholeH.
    Impl(Source source, SurfacePtr pixels, const SDL_Rect* knownVisible = nullptr,
         const SDL_Rect* held = nullptr, int wholeW = 0, int wholeH = 0);
    // A solid colour holds no pixels until a renderer needs a picture of it:
    // a software renderer lays the colour straight onto its output.
    Impl(int width, int height, Color4B colour);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The uploaded copy for this renderer, made on first call (from the kept
    // pixels or from the source); null when that fails (logged once).
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // The pixels made again from the source (the held part); null (logged)
    // when that fails.
    SurfacePtr remake() const;
    // The whole picture for this renderer, its see-through margins included,
    // for drawing through texture coordinates of the whole picture (rotated or
    // flipped quads); the uploaded copy when it holds the whole picture.
    SDL_Texture* wholeTextureFor(SDL_Renderer* renderer);
    bool holdsPixels() const { return surface != nullptr; }
    // The decoded pixels, made again from the source when neither they nor an
    // uploaded copy are held (null, logged once with uploadFailed set, when
    // that fails), for a renderer that draws from them; null once any
    // renderer holds an uploaded copy.
    SDL_Surface* decodedPixels();

    Source source;
    std::string path;     // Source::File: the full path
    TextDefinition text;  // Source::Text
    Color4B colour;       // Source::Solid
    int width = 0;        // pixels of the whole picture
    int height = 0;
    Size designSize;      // design units (text drawn at a pixel scale)
    bool opaque = false;  // every pixel has alpha 255: drawn without blending
    // A pixel rectangle holding every pixel that is not fully see-through
    // (0 x 0 when there is none): the smallest one for pictures, the part its
    // glyphs were drawn into for text. The renderer draws no more of the
    // picture than that, so a label's empty box costs nothing.
    SDL_Rect visible{0, 0, 0, 0};
    // The part of the picture whose pixels are kept and uploaded (it holds
    // `visible` and a pixel of margin around it, where the picture has one,
    // so filtered scaling sees the same neighbours); the whole picture for
    // pictures and solids. A label's text is uploaded without the empty
    // rest of its box: SDL need neither clear nor copy it.
    SDL_Rect held{0, 0, 0, 0};
    bool holdsWhole() const {
        return held.x == 0 && held.y == 0 && held.w == width && held.h == height;
    }

    SDL_Surface* surface = nullptr;  // owned, ARGB8888; null once uploaded
    std::map<SDL_Renderer*, SDL_Texture*> uploaded;
    std::map<SDL_Renderer*, SDL_Texture*> uploadedWhole;  // when not holdsWhole()
    bool uploadFailed = false;

    // The renderer that began the last frame, which Texture::prepare uploads
    // to (null: none).
    static void setDrawingRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* drawingRenderer();
    // A renderer about to be destroyed calls this: SDL frees its textures
    // itself, so every texture forgets its copy for that renderer.
    static void forgetRenderer(SDL_Renderer* renderer);
    // Destroys every uploaded copy of every live texture; the next draw
    // uploads again from the sources.
    static void dropAllUploads();
    // Frees this texture's uploaded copies (and its decoded pixels when
    // `decodedToo`); the next draw makes them again from the source.
    void dropUploads(bool decodedToo = false);
};

// Narrows a blit from a part of the whole picture to the held part and moves
// it into the uploaded copy's pixels, keeping the scale; false when nothing of
// the part is held (then nothing of it is visible).
bool toHeldPixels(const Texture::Impl& impl, SDL_Rect& from, SDL_FRect& to);

// True when no pixel of the ARGB8888 surface is see-through.
bool surfaceIsOpaque(const SDL_Surface* surface);
// The bounds of the ARGB8888 surface's pixels with alpha above 0.
SDL_Rect visibleBounds(const SDL_Surface* surface);

}  // namespace engine
