#pragma once
// One line of ringed text put together in a single pass. SDL blends the ring
// onto the label's see-through background (the ring's colour at alpha 0),
// then the fill over that; neither blend is exact (a ring pixel comes out an
// alpha step lower), and the label must keep those very pixels. Both glyph
// pictures hold one colour at varying alpha, so each pixel of the result only
// depends on the two alphas under it: SDL's own blitter fills a table with
// every pair once per pair of colours, and a label then looks its pixels up.

#include <SDL.h>

namespace engine {

// Puts `ring` at `ringAt` and `fill` over it at `fillAt` into `out`, whose
// pixels are all the ring's colour at alpha 0 (ARGB8888 everywhere), exactly
// as blending them there with SDL would. False, with `out` untouched, when
// this cannot be done that way: the fill is not inside the ring, the ring is
// not inside `out`, a picture holds more than one colour, or SDL's blend of
// a pixel depends on more than the two pixels; and while the table of a
// colour pair is still being filled, a few rows per line, for a line that
// needs more of them.
bool composeRingedLine(const SDL_Surface& ring, const SDL_Point& ringAt, const SDL_Surface& fill,
                       const SDL_Point& fillAt, SDL_Surface& out);

}  // namespace engine
