#pragma once
// One colour laid over a rectangle of an ARGB8888 surface, giving exactly the
// pixels that SDL's blit of a picture of that colour gives, without the
// picture. SDL blends a pixel of alpha a over a channel d as
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel as if s were 255:
// with one colour the first term is fixed, and the rest is one multiply and
// shift a byte, which runs several times faster than the blitter's own loop
// over the screen-sized dim under every window. Each colour is checked once
// against SDL's blit of every channel value, so a build of SDL that blends
// otherwise is never imitated.

#include "engine/Geometry.h"

#include <SDL.h>

namespace engine {

// Lays `colour` over `area` of `target` (ARGB8888; the area is clipped to the
// surface, not to its clip rectangle) as SDL_BlitSurface of a blending picture of
// that colour would: an opaque colour replaces the pixels, a clear one leaves
// them. False, with nothing drawn, when the surface is of another format or
// this SDL blends the colour differently: the caller blits a picture then.
bool layColour(SDL_Surface& target, const SDL_Rect& area, Color4B colour);

}  // namespace engine
