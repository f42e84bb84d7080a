#pragma once
// The Renderer over an SDL_Renderer (a window's or the offscreen software
// one). Design units (y up) are stretched to the renderer's output size in
// both directions, so HiDPI outputs and any window shape show the whole canvas;
// with the letterbox on (the desktop window) the canvas keeps its aspect
// instead, centred between black bars.
// Plain upright quads go through SDL_RenderCopyF; rotated, flipped or atlas-
// rotated ones through SDL_RenderGeometry.
// On a software renderer a picture that blends and is drawn larger or smaller
// than its pixels is scaled once into a copy of its drawn size, kept while it
// is drawn at that size, and the copy is blended 1:1: SDL would otherwise
// scale it again into a temporary picture on every draw (or blend it through
// its slow scaling blitter), which is where an output larger than the design
// size used to spend most of its frame.

#include "engine/Letterbox.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <tuple>

namespace engine {

struct PictureView;

class SdlRenderer : public Renderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, Size design);
    // New textures upload to the newest SdlRenderer at once (see TextureImpl.h).
    // The destructor drops the textures' uploaded copies for this renderer; the
    // owner destroys the SDL_Renderer afterwards.
    ~SdlRenderer() override;  // also destroys the scaled copies
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Reads the output size. The frame starts black: the clear waits for the
    // first draw and is skipped when that draw covers the whole output with
    // an opaque picture.
    void beginFrame();
    // Clears a frame in which nothing was drawn; call before presenting.
    void finishFrame();
    void drawTexture(Texture& texture, const Rect& srcPixels, bool rotated, const Rect& dest,
                     const AffineTransform& nodeToWorld, std::uint8_t opacity,
                     Color3B tint) override;
    void fillRect(const Rect& world, Color4B colour) override;

    // The surface a software renderer draws into, when its owner made it: a
    // solid colour is laid straight onto it, where SDL would blit a picture
    // of the colour (the same pixels, without the picture).
    void setOutputSurface(SDL_Surface* output) { output_ = output; }
    void setDesignSize(Size design) { design_ = design; }
    // Takes effect at the next beginFrame.
    void setLetterbox(bool on) { letterboxOn_ = on; }
    // Where the canvas lay in the output at the last beginFrame (the whole
    // output when the letterbox is off).
    const Letterbox& canvas() const { return canvas_; }
    SDL_Renderer* sdl() const { return renderer_; }
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }

  private:
    SDL_FPoint toPixels(const Point& world) const {
        return SDL_FPoint{world.x * scaleX_, (design_.height - world.y) * scaleY_};
    }

    void clearUnless(bool coveredWhole);
    bool coversOutput(const SDL_FRect& r) const;
    // Narrows a blit to the source's visible part, keeping the scale; false
    // when nothing of the part is visible.
    static bool cropToVisible(const SDL_Rect& visible, SDL_Rect& from, SDL_FRect& to);
    // Narrows a scaled blit to the source pixels that land on the output,
    // keeping the scale; false when none do. SDL's software renderer scales a
    // blit that reaches past the output into a temporary picture of the whole
    // unclipped size first (about 30 MB for the logo's flash, a small picture
    // scaled 13 x 20), so only what can be seen is handed to it.
    bool cropToOutput(SDL_Rect& from, SDL_FRect& to) const;

    // The decoded pixels to draw from while this renderer has not uploaded
    // the picture; null when it has, or when another renderer holds the only
    // copy (this one uploads its own), or with `lost` when they cannot be
    // made again (logged).
    SDL_Surface* decodedHere(Texture::Impl& impl, bool& lost);
    // Hands `draw` a software texture's pixels, locked in place; false when
    // they cannot be read so, the output is not the target, or `draw` cannot
    // draw.
    bool drawLocked(SDL_Texture* texture, const std::function<bool(const PictureView&)>& draw);
    // True when drawing goes onto the output itself (not into a copy being
    // made), with what SDL still holds to draw drawn first.
    bool flushedOntoOutput();
    // The canvas on the output, and the corner of `to` there as SDL's
    // software renderer takes it.
    SDL_Rect canvasOnOutput() const;
    SDL_Point cornerOnOutput(const SDL_FRect& to) const;
    // Blends `from` of the pixels 1:1 at `opacity` where SDL would blit it
    // to `to`, or with `copy` copies it (an opaque picture that replaces
    // what is under it); false when it cannot (the caller lets SDL blit).
    bool blendViewAt(const PictureView& view, const SDL_Rect& from, const SDL_FRect& to,
                     std::uint8_t opacity, bool copy = false);
    // Draws the pixels as the quad of `corner` (output pixels) showing
    // `texel`; false when it cannot (the caller lets SDL draw it).
    bool turnViewAt(const PictureView& view, const SDL_FPoint corner[4], const SDL_FPoint texel[4],
                    Color3B tint, std::uint8_t opacity);
    // Draws `from` of the pixels scaled to w x h where SDL would blit it to
    // `to`, with the pixels of SDL's software renderer (its linear stretch,
    // then its blend); false when it cannot or SDL would clip the scaled
    // blit (the caller lets SDL blit).
    bool stretchAt(const PictureView& source, const SDL_Rect& from, const SDL_FRect& to, int w,
                   int h, std::uint8_t opacity);
    // Lays a solid colour where SDL would blit `to` at w x h; false when it
    // cannot (the caller blits a picture of the colour).
    bool layColourAt(const SDL_FRect& to, int w, int h, Color4B colour);
    // The copy of `from` scaled to w x h (made now when there is none);
    // null when the renderer cannot make one.
    SDL_Texture* scaledCopy(Texture& texture, SDL_Texture* source, const SDL_Rect& from, int w,
                            int h);
    // Drops the copies not drawn in the last frames, or whose texture went.
    void dropStaleCopies();

    struct ScaledCopy {
        WeakRef<Texture> owner;  // the copy is stale once its texture goes
        SDL_Texture* copy = nullptr;
        unsigned lastFrame = 0;
    };
    // By texture, uploaded copy, source part and size.
    using ScaledKey = std::tuple<const Texture*, SDL_Texture*, int, int, int, int, int, int>;
    std::map<ScaledKey, ScaledCopy> scaled_;
    bool software_ = false;  // SDL's software renderer: scaled blends are costly
    unsigned frame_ = 0;

    SDL_Renderer* renderer_;
    SDL_Surface* output_ = nullptr;
    Size design_;
    bool clearPending_ = true;
    int outW_ = 0;  // the canvas's pixels: the output, or the letterbox inside it
    int outH_ = 0;
    bool letterboxOn_ = false;
    bool bars_ = false;  // the canvas leaves bars of the output uncovered
    Letterbox canvas_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
};

}  // namespace engine
