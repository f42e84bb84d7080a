#pragma once
// Pictures and colours blended straight onto an ARGB8888 output surface, for
// the software renderer, where SDL's own loops are slow: a 1:1 blend of a
// whole screen cost 1.6 ms, the screen-sized dim under every window 1.3 ms,
// and a turned picture (SDL_RenderGeometry) 25 ns a pixel.
//
// SDL blends a pixel of alpha a (1 to 254) over a channel d as
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel as if s were 255;
// alpha 255 copies the pixel and alpha 0 leaves d. A picture drawn at an
// opacity m below 255 blends another way: alpha a * m / 255, then
// s * a / 255 + d * (255 - a) / 255, each quotient floored. blendPicture
// gives exactly those pixels; it checks once against SDL's own blit over
// every alpha, a spread of channel values and of opacities, in long and short
// runs, and refuses to run when this SDL blends otherwise.
//
// layColour lays one colour the same way, as a picture of that colour would
// blend: the colour's share of each pixel is fixed, so each byte costs one
// multiply and shift.
//
// blendStretched draws a picture scaled as SDL's software renderer draws
// it: SDL_SoftStretchLinear's pixels (each output pixel weighs four source
// pixels in 128ths along each axis, the sum floored once), found by testing
// against it and checked once like the blend, then blended as above. SDL
// stretches into a fresh picture of the whole; here each row is stretched
// and blended in turn, and the rows are shared out.
//
// drawTurned draws a picture under any affine map (turned, scaled, flipped),
// sampling the nearest pixel at each output pixel's centre and blending it
// the same way. Its pixels are SDL_RenderGeometry's to within its edge and
// sampling rules, not exactly.

#include "engine/Geometry.h"

#include <SDL.h>

#include <cstdint>

namespace engine {

// The pixels of a picture, ARGB8888, rows `pitch` bytes apart.
struct PictureView {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int w = 0;
    int h = 0;
};

// True when this SDL's blit blends as blendPicture does (checked once).
bool pictureBlendMatchesSdl();

// Blends `part` of `picture` 1:1 at `opacity` with its top left at (x, y) of
// `target`, clipped to `clip` (and the surface). False, with nothing drawn,
// when the surface is of another format or pictureBlendMatchesSdl() is false.
bool blendPicture(SDL_Surface& target, const SDL_Rect& clip, int x, int y,
                  const PictureView& picture, const SDL_Rect& part, std::uint8_t opacity = 255);

// True when this SDL stretches as blendStretched does (checked once).
bool stretchMatchesSdl();

// Draws `part` of `picture` scaled to w x h at `opacity`, its top left at
// (x, y) of `target`, as SDL's scaled blit of a blending picture draws it:
// stretched with SDL's linear filter, then blended as blendPicture blends.
// False, with nothing drawn, when the surface is of another format, this
// SDL stretches or blends otherwise, or the picture would not lie wholly
// inside `clip` and the surface (SDL narrows a clipped scaled blit in
// floating point, which samples otherwise).
bool blendStretched(SDL_Surface& target, const SDL_Rect& clip, int x, int y,
                    const PictureView& picture, const SDL_Rect& part, int w, int h,
                    std::uint8_t opacity = 255);

// Copies `part` of `picture` 1:1 with its top left at (x, y) of `target`,
// clipped to `clip` (and the surface), as SDL's blit of an opaque picture
// that does not blend copies it. False, with nothing drawn, when the surface
// is of another format.
bool copyPicture(SDL_Surface& target, const SDL_Rect& clip, int x, int y,
                 const PictureView& picture, const SDL_Rect& part);

// Lays `colour` over `area` of `target` (clipped to the surface, not to its
// clip rectangle) as SDL_BlitSurface of a blending picture of that colour
// would: an opaque colour replaces the pixels, a clear one leaves them.
// False, with nothing drawn, when the surface is of another format or this
// SDL blends otherwise: the caller blits a picture then.
bool layColour(SDL_Surface& target, const SDL_Rect& area, Color4B colour);

// Draws `picture` as the parallelogram whose corners `corner[0]`,
// `corner[1]` and `corner[3]` (output pixels) show the picture pixels
// `texel[0]`, `texel[1]` and `texel[3]` (the fourth corner follows), clipped
// to `clip`; each picture pixel's channels are modulated by `tint` and its
// alpha by `opacity`, as SDL modulates a vertex colour. False, with nothing
// drawn, when it cannot (another format, a map that folds the picture flat).
bool drawTurned(SDL_Surface& target, const SDL_Rect& clip, const PictureView& picture,
                const SDL_FPoint corner[4], const SDL_FPoint texel[4], Color3B tint,
                std::uint8_t opacity);

}  // namespace engine
