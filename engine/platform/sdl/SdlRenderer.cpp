#include "SdlRenderer.h"

#include "SoftBlit.h"
#include "TextureImpl.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// A decoded picture's pixels, as the blends read them.
PictureView viewOf(const SDL_Surface& pixels) {
    return PictureView{static_cast<const std::uint8_t*>(pixels.pixels), pixels.pitch, pixels.w,
                       pixels.h};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size design)
    : renderer_(renderer), design_(design) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    beginFrame();
}

SdlRenderer::~SdlRenderer() {
    for (auto& entry : scaled_) SDL_DestroyTexture(entry.second.copy);
    Texture::Impl::forgetRenderer(renderer_);
}

void SdlRenderer::dropStaleCopies() {
    // A copy drawn in neither of the last two frames is no longer drawn at its
    // size (the picture moved on, is scaling, or went).
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.owner.get() == nullptr || frame_ - it->second.lastFrame > 2) {
            SDL_DestroyTexture(it->second.copy);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderer::scaledCopy(Texture& texture, SDL_Texture* source, const SDL_Rect& from,
                                     int w, int h) {
    const ScaledKey key{&texture, source, from.x, from.y, from.w, from.h, w, h};
    auto it = scaled_.find(key);
    if (it != scaled_.end() && it->second.owner.get() == &texture) {
        it->second.lastFrame = frame_;
        return it->second.copy;
    }
    if (it != scaled_.end()) {  // another texture at the same address
        SDL_DestroyTexture(it->second.copy);
        scaled_.erase(it);
    }
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &mode);
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (copy == nullptr) return nullptr;
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer_);
    // The part is stretched as SDL stretches it before blending it: the
    // texture's own scale mode, every channel copied as it is.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const bool made = SDL_SetRenderTarget(renderer_, copy) == 0 &&
                      SDL_RenderCopy(renderer_, source, &from, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureScaleMode(copy, mode);
    scaled_[key] = ScaledCopy{WeakRef<Texture>(&texture), copy, frame_};
    return copy;
}

void SdlRenderer::beginFrame() {
    if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
        outW_ = int(design_.width);
        outH_ = int(design_.height);
    }
    canvas_ = Letterbox{0, 0, outW_, outH_};
    bars_ = false;
    if (letterboxOn_) {
        canvas_ = Letterbox::fit(outW_, outH_, design_);
        bars_ = canvas_.width != outW_ || canvas_.height != outH_;
        // The viewport moves every draw onto the canvas; the clip keeps a
        // picture that reaches past the canvas off the bars.
        const SDL_Rect viewport{canvas_.x, canvas_.y, canvas_.width, canvas_.height};
        const SDL_Rect clip{0, 0, canvas_.width, canvas_.height};
        SDL_RenderSetViewport(renderer_, &viewport);
        SDL_RenderSetClipRect(renderer_, bars_ ? &clip : nullptr);
        outW_ = canvas_.width;
        outH_ = canvas_.height;
    }
    scaleX_ = float(outW_) / design_.width;
    scaleY_ = float(outH_) / design_.height;
    clearPending_ = true;
    ++frame_;
    Texture::Impl::setDrawingRenderer(renderer_);
    if (!scaled_.empty()) dropStaleCopies();
}

void SdlRenderer::finishFrame() {
    clearUnless(false);
}

void SdlRenderer::clearUnless(bool coveredWhole) {
    if (!clearPending_) return;
    clearPending_ = false;
    // The clear blacks the bars too (it ignores the viewport), so with bars
    // it is never skipped.
    if (coveredWhole && !bars_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::cropToVisible(const SDL_Rect& visible, SDL_Rect& from, SDL_FRect& to) {
    SDL_Rect part;
    if (from.w <= 0 || from.h <= 0 || !SDL_IntersectRect(&from, &visible, &part)) return false;
    const float sx = to.w / float(from.w), sy = to.h / float(from.h);
    to = SDL_FRect{to.x + float(part.x - from.x) * sx, to.y + float(part.y - from.y) * sy,
                   float(part.w) * sx, float(part.h) * sy};
    from = part;
    return true;
}

bool SdlRenderer::cropToOutput(SDL_Rect& from, SDL_FRect& to) const {
    if (to.x >= 0.f && to.y >= 0.f && to.x + to.w <= float(outW_) && to.y + to.h <= float(outH_))
        return true;
    if (from.w <= 0 || from.h <= 0 || to.w <= 0.f || to.h <= 0.f) return false;
    const float sx = to.w / float(from.w), sy = to.h / float(from.h);
    // The source pixels under the output, widened to whole pixels.
    const float left = std::max(0.f, -to.x) / sx, top = std::max(0.f, -to.y) / sy;
    const float right = std::min(to.w, float(outW_) - to.x) / sx;
    const float bottom = std::min(to.h, float(outH_) - to.y) / sy;
    if (right <= left || bottom <= top) return false;
    SDL_Rect onScreen;
    onScreen.x = from.x + int(std::floor(left));
    onScreen.y = from.y + int(std::floor(top));
    onScreen.w = from.x + std::min(from.w, int(std::ceil(right))) - onScreen.x;
    onScreen.h = from.y + std::min(from.h, int(std::ceil(bottom))) - onScreen.y;
    return cropToVisible(onScreen, from, to);
}

bool SdlRenderer::coversOutput(const SDL_FRect& r) const {
    return r.x <= 0.f && r.y <= 0.f && r.x + r.w >= float(outW_) && r.y + r.h >= float(outH_);
}

void SdlRenderer::drawTexture(Texture& texture, const Rect& src, bool rotated, const Rect& dest,
                              const AffineTransform& m, std::uint8_t opacity, Color3B tint) {
    if (opacity == 0 || src.size.width <= 0 || src.size.height <= 0) return;
    Texture::Impl& impl = texture.impl();
    // A picture with no see-through pixel, drawn at full opacity, replaces
    // what is under it: no blending, and no clear under it when it covers
    // the whole output.
    const bool replaces = impl.opaque && opacity == 255;

    // Upright, unflipped and not stored rotated: one blit.
    if (!rotated && m.b == 0.f && m.c == 0.f && m.a > 0.f && m.d > 0.f) {
        SDL_FPoint topLeft = toPixels(m.apply(Point(dest.getMinX(), dest.getMaxY())));
        SDL_FPoint bottomRight = toPixels(m.apply(Point(dest.getMaxX(), dest.getMinY())));
        SDL_FRect to{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
        SDL_Rect from{int(std::lround(src.origin.x)), int(std::lround(src.origin.y)),
                      int(std::lround(src.size.width)), int(std::lround(src.size.height))};
        clearUnless(replaces && coversOutput(to));
        // Only the part that holds visible pixels is blitted: the same pixels
        // land in the same places, without the blitter walking the empty rest.
        if (!replaces && !cropToVisible(impl.visible, from, to)) return;
        if (!cropToOutput(from, to)) return;
        // From the picture's pixels to the uploaded part's (a label keeps
        // only the part around its glyphs).
        if (!toHeldPixels(impl, from, to)) return;
        // SDL places a blit at the whole pixels of its corner and size.
        const int w = int(to.w), h = int(to.h);
        // At the design size the frame keeps SDL's own scaled blends, pixel
        // for pixel as ever; the copies serve larger and smaller outputs.
        const bool designSize = scaleX_ == 1.f && scaleY_ == 1.f;
        // A solid colour drawn as SDL would blit it 1:1 (the design size
        // blits a same-size part 1:1, any other size a scaled copy, which
        // for one colour is that colour) is laid straight onto the output.
        if (impl.source == Texture::Impl::Source::Solid && output_ != nullptr && software_ &&
            opacity == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255 &&
            (!designSize || (w == from.w && h == from.h)) && layColourAt(to, w, h, impl.colour))
            return;
        // A 1:1 blend, faded or not, is done here with SDL's arithmetic,
        // several times faster, and so is a 1:1 copy of an opaque picture,
        // its rows shared out over threads as the blends' are; from the
        // decoded pixels themselves while nothing has uploaded them, so no
        // copy of them is made (the fresh memory of a full-screen copy cost
        // its frame 1.5 ms).
        const bool untintedHere =
            output_ != nullptr && software_ && tint.r == 255 && tint.g == 255 && tint.b == 255;
        const bool blendsHere = untintedHere && w == from.w && h == from.h;
        // A picture scaled at the design size is stretched and blended here,
        // to the pixels of SDL's software renderer (which stretches it into
        // a fresh picture each frame, then blits that): shared out over
        // threads, and no upload while the decoded pixels serve.
        const bool stretchesHere = untintedHere && designSize && !replaces && w > 0 && h > 0 &&
                                   (w != from.w || h != from.h);
        const auto drawHere = [&](const PictureView& view) {
            return blendsHere ? blendViewAt(view, from, to, opacity, replaces)
                              : stretchAt(view, from, to, w, h, opacity);
        };
        if (blendsHere || stretchesHere) {
            bool lost = false;
            if (SDL_Surface* pixels = decodedHere(impl, lost))
                if (drawHere(viewOf(*pixels))) return;
            if (lost) return;  // cannot be made again (logged)
        }
        SDL_Texture* sdlTexture = impl.textureFor(renderer_);
        if (!sdlTexture) return;
        if ((blendsHere || stretchesHere) && drawLocked(sdlTexture, drawHere)) return;
        SDL_SetTextureBlendMode(sdlTexture, replaces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // An opaque picture (the background) is kept scaled too: copying
        // it 1:1 is a row copy, where its filtered stretch cost as much as a
        // whole frame's.
        if (software_ && !designSize && w > 0 && h > 0 && (w != from.w || h != from.h)) {
            if (SDL_Texture* copy = scaledCopy(texture, sdlTexture, from, w, h)) {
                SDL_SetTextureBlendMode(copy, replaces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(copy, opacity);
                const SDL_FRect at{to.x, to.y, float(w), float(h)};
                SDL_RenderCopyF(renderer_, copy, nullptr, &at);
                return;
            }
            SDL_SetTextureBlendMode(sdlTexture,
                                    replaces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        SDL_SetTextureColorMod(sdlTexture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(sdlTexture, opacity);
        SDL_RenderCopyF(renderer_, sdlTexture, &from, &to);
        return;
    }

    // General quad. Corners in node space and the matching upright source
    // offsets (u right, v down from the part's top left). A rotated part is
    // stored turned clockwise in a srcPixels rectangle of upright height x
    // upright width.
    const float w = rotated ? src.size.height : src.size.width;
    const float h = rotated ? src.size.width : src.size.height;
    const Point corners[4] = {{dest.getMinX(), dest.getMaxY()},
                              {dest.getMaxX(), dest.getMaxY()},
                              {dest.getMaxX(), dest.getMinY()},
                              {dest.getMinX(), dest.getMinY()}};
    const float uv[4][2] = {{0.f, 0.f}, {w, 0.f}, {w, h}, {0.f, h}};
    const float texW = float(impl.width), texH = float(impl.height);
    const SDL_Color colour{tint.r, tint.g, tint.b, opacity};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        float u = uv[i][0], v = uv[i][1];
        // Turned clockwise, the upright (u, v) is stored at (h - v, u).
        float tx = rotated ? src.origin.x + (h - v) : src.origin.x + u;
        float ty = rotated ? src.origin.y + u : src.origin.y + v;
        vertices[i].position = toPixels(m.apply(corners[i]));
        vertices[i].color = colour;
        vertices[i].tex_coord = SDL_FPoint{tx / texW, ty / texH};
    }
    // On the software output a turned picture is drawn here: SDL's triangles
    // cost 25 ns a pixel. The corners on the output, and the picture's
    // pixels they show.
    SDL_FPoint corner[4], texel[4];
    for (int i = 0; i < 4; ++i) {
        corner[i] = SDL_FPoint{vertices[i].position.x + float(canvas_.x),
                               vertices[i].position.y + float(canvas_.y)};
        texel[i] = SDL_FPoint{vertices[i].tex_coord.x * texW, vertices[i].tex_coord.y * texH};
    }
    const bool turnsHere = output_ != nullptr && software_;
    // From the decoded pixels while nothing has uploaded them, as a 1:1
    // blend is: the first frame of the level-passed burst spent 0.5 ms
    // making its copy.
    const auto turnHere = [&](const PictureView& view) {
        return turnViewAt(view, corner, texel, tint, opacity);
    };
    if (turnsHere && impl.holdsWhole()) {
        bool lost = false;
        if (SDL_Surface* pixels = decodedHere(impl, lost)) {
            clearUnless(false);
            if (turnHere(viewOf(*pixels))) return;
        }
        if (lost) return;  // cannot be made again (logged)
    }
    SDL_Texture* sdlTexture = impl.textureFor(renderer_);
    if (!sdlTexture) return;
    SDL_SetTextureBlendMode(sdlTexture, replaces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Texture coordinates span the whole picture, so the whole one is drawn.
    if (!impl.holdsWhole()) sdlTexture = impl.wholeTextureFor(renderer_);
    if (!sdlTexture) return;
    clearUnless(false);
    if (turnsHere && drawLocked(sdlTexture, turnHere)) return;
    static const int first[3] = {0, 1, 2};
    static const int second[3] = {0, 2, 3};
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SDL_RenderGeometry(renderer_, sdlTexture, vertices, 4, first, 3);
    SDL_RenderGeometry(renderer_, sdlTexture, vertices, 4, second, 3);
}

SDL_Surface* SdlRenderer::decodedHere(Texture::Impl& impl, bool& lost) {
    lost = false;
    if (impl.uploaded.count(renderer_) != 0) return nullptr;
    SDL_Surface* pixels = impl.decodedPixels();
    // None, and none to be had: the picture is lost. Otherwise another
    // renderer holds the only copy, and this one uploads its own.
    lost = pixels == nullptr && impl.uploadFailed;
    return pixels;
}

bool SdlRenderer::drawLocked(SDL_Texture* texture,
                             const std::function<bool(const PictureView&)>& draw) {
    // Only onto the output itself, not into a copy being made.
    if (SDL_GetRenderTarget(renderer_) != nullptr) return false;
    PictureView view;
    int access = 0;
    if (SDL_QueryTexture(texture, nullptr, &access, &view.w, &view.h) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    void* pixels = nullptr;
    if (SDL_LockTexture(texture, nullptr, &pixels, &view.pitch) != 0) return false;
    view.pixels = static_cast<const std::uint8_t*>(pixels);
    const bool drawn = draw(view);
    SDL_UnlockTexture(texture);
    return drawn;
}

bool SdlRenderer::flushedOntoOutput() {
    // Only onto the output itself, not into a copy being made.
    if (SDL_GetRenderTarget(renderer_) != nullptr) return false;
    SDL_RenderFlush(renderer_);  // what SDL still holds to draw goes first
    return true;
}

SDL_Rect SdlRenderer::canvasOnOutput() const {
    return SDL_Rect{canvas_.x, canvas_.y, canvas_.width, canvas_.height};
}

SDL_Point SdlRenderer::cornerOnOutput(const SDL_FRect& to) const {
    // As SDL's software renderer takes it: the viewport added, then cut to
    // whole pixels.
    return SDL_Point{int(float(canvas_.x) + to.x), int(float(canvas_.y) + to.y)};
}

bool SdlRenderer::blendViewAt(const PictureView& view, const SDL_Rect& from, const SDL_FRect& to,
                              std::uint8_t opacity, bool copy) {
    if (!flushedOntoOutput()) return false;
    // Clipped to the canvas, as SDL's blit is.
    const SDL_Rect canvas = canvasOnOutput();
    const SDL_Point at = cornerOnOutput(to);
    return copy ? copyPicture(*output_, canvas, at.x, at.y, view, from)
                : blendPicture(*output_, canvas, at.x, at.y, view, from, opacity);
}

bool SdlRenderer::stretchAt(const PictureView& source, const SDL_Rect& from, const SDL_FRect& to,
                            int w, int h, std::uint8_t opacity) {
    if (!flushedOntoOutput()) return false;
    // A scaled blit that the canvas would clip is left to SDL
    // (blendStretched refuses it).
    const SDL_Point at = cornerOnOutput(to);
    return blendStretched(*output_, canvasOnOutput(), at.x, at.y, source, from, w, h, opacity);
}

bool SdlRenderer::turnViewAt(const PictureView& view, const SDL_FPoint corner[4],
                             const SDL_FPoint texel[4], Color3B tint, std::uint8_t opacity) {
    if (!flushedOntoOutput()) return false;
    return drawTurned(*output_, canvasOnOutput(), view, corner, texel, tint, opacity);
}

bool SdlRenderer::layColourAt(const SDL_FRect& to, int w, int h, Color4B colour) {
    if (w <= 0 || h <= 0) return true;
    if (!flushedOntoOutput()) return false;
    // Clipped to the canvas, as SDL's blit is.
    const SDL_Point at = cornerOnOutput(to);
    const SDL_Rect area{at.x, at.y, w, h}, canvas = canvasOnOutput();
    SDL_Rect part;
    if (!SDL_IntersectRect(&area, &canvas, &part)) return true;
    return layColour(*output_, part, colour);
}

void SdlRenderer::fillRect(const Rect& world, Color4B colour) {
    if (colour.a == 0) return;
    SDL_FPoint topLeft = toPixels(Point(world.getMinX(), world.getMaxY()));
    SDL_FPoint bottomRight = toPixels(Point(world.getMaxX(), world.getMinY()));
    SDL_FRect r{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    clearUnless(colour.a == 255 && coversOutput(r));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(renderer_, &r);
}

}  // namespace engine
