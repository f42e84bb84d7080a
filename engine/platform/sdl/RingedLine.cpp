#include "RingedLine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr Uint32 kRgb = 0x00ffffffu;

SDL_Surface* argbSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

Uint32* row(const SDL_Surface& s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<unsigned char*>(s.pixels) +
                                     std::size_t(y) * std::size_t(s.pitch));
}

using SurfaceHolder = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfaceHolder holder(SDL_Surface* s) {
    return SurfaceHolder(s, SDL_FreeSurface);
}

// Blends, with SDL, the 256 pixels `src` onto the 256 pixels `dst` in place:
// in one blit, or `chunked` in runs of 1, 2, 3, ... pixels, so that every
// place in a blitter's group of pixels and every length of a row's tail is
// met.
bool blendRow(const Uint32* src, Uint32* dst, bool chunked) {
    SurfaceHolder from = holder(argbSurface(256, 1)), to = holder(argbSurface(256 + 8, 1));
    if (!from || !to) return false;
    std::copy(src, src + 256, row(*from, 0));
    // One pixel further on, so the runs also start at other alignments.
    const int shift = chunked ? 1 : 0;
    std::copy(dst, dst + 256, row(*to, 0) + shift);
    SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
    for (int c = 0, w = chunked ? 1 : 256; c < 256; c += w, ++w) {
        SDL_Rect part{c, 0, std::min(w, 256 - c), 1};
        SDL_Rect at{c + shift, 0, part.w, 1};
        if (SDL_BlitSurface(from.get(), &part, to.get(), &at) != 0) return false;
    }
    std::copy(row(*to, 0) + shift, row(*to, 0) + shift + 256, dst);
    return true;
}

// What SDL's blend makes of a ring and a fill of these colours on the ring's
// see-through background: for each ring alpha, and for each pair of alphas
// (fill over ring), the latter found when first met.
class BlendTable {
  public:
    BlendTable(Uint32 ring, Uint32 fill)
        : ringRgb(ring), fillRgb(fill) {
        std::array<Uint32, 256> rings{}, fills{};
        for (Uint32 a = 0; a < 256; ++a) {
            rings[a] = (a << 24) | ringRgb;
            fills[a] = (a << 24) | fillRgb;
        }
        // SDL's blitters may take pixels in groups: the tables are only used
        // when blending in runs of every length and place gives the same.
        std::array<Uint32, 256> again{};
        ring_.fill(ringRgb);
        again.fill(ringRgb);
        exact = blendRow(rings.data(), ring_.data(), false) &&
                blendRow(rings.data(), again.data(), true) && again == ring_;
        // Every fill alpha over a few ring alphas, the opaque one (inside a
        // word) first; these are kept.
        for (const Uint32 under : {255u, 0u, 1u, 128u, 254u}) {
            std::array<Uint32, 256> over{};
            over.fill(ring_[under]);
            again = over;
            exact = exact && blendRow(fills.data(), over.data(), false) &&
                    blendRow(fills.data(), again.data(), true) && again == over;
            for (Uint32 f = 0; exact && f < 256; ++f) remember(f, under, over[f]);
        }
        one_ = holder(argbSurface(1, 1));
        under_ = holder(argbSurface(1, 1));
        exact = exact && one_ && under_;
        if (exact) SDL_SetSurfaceBlendMode(one_.get(), SDL_BLENDMODE_BLEND);
    }
    // A ring pixel of alpha `a` on the background.
    Uint32 ring(Uint32 a) const { return ring_[a]; }
    // A fill pixel of alpha `f` over that ring pixel.
    Uint32 both(Uint32 f, Uint32 a) {
        const Page* page = pages_[a].get();
        if (page == nullptr || page->known[f] == 0) {
            row(*one_, 0)[0] = (f << 24) | fillRgb;
            row(*under_, 0)[0] = ring_[a];
            SDL_BlitSurface(one_.get(), nullptr, under_.get(), nullptr);
            return remember(f, a, row(*under_, 0)[0]);
        }
        return page->pixel[f];
    }

    const Uint32 ringRgb;
    const Uint32 fillRgb;
    bool exact = false;

  private:
    Uint32 remember(Uint32 f, Uint32 a, Uint32 pixel) {
        if (!pages_[a]) pages_[a] = std::make_unique<Page>();
        pages_[a]->pixel[f] = pixel;
        pages_[a]->known[f] = 1;
        return pixel;
    }
    std::array<Uint32, 256> ring_{};
    // By ring alpha (only a few meet the fill's edges), by fill alpha.
    struct Page {
        std::array<Uint32, 256> pixel{};
        std::array<unsigned char, 256> known{};
    };
    std::array<std::unique_ptr<Page>, 256> pages_;
    SurfaceHolder one_ = holder(nullptr);
    SurfaceHolder under_ = holder(nullptr);
};

BlendTable& tableFor(Uint32 ringRgb, Uint32 fillRgb) {
    // Few colour pairs are ever ringed; a table takes 1.25 KiB for each
    // ring alpha met under a fill's edge.
    static std::deque<BlendTable> tables;
    for (BlendTable& t : tables)
        if (t.ringRgb == ringRgb && t.fillRgb == fillRgb) return t;
    if (tables.size() == 8) tables.pop_front();
    return tables.emplace_back(ringRgb, fillRgb);
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool isArgb(const SDL_Surface& s) {
    return s.format->format == SDL_PIXELFORMAT_ARGB8888 && s.pixels != nullptr && s.w > 0 &&
           s.h > 0;
}

}  // namespace

bool composeRingedLine(const SDL_Surface& ring, const SDL_Point& ringAt, const SDL_Surface& fill,
                       const SDL_Point& fillAt, SDL_Surface& out) {
    if (!isArgb(ring) || !isArgb(fill) || !isArgb(out)) return false;
    const SDL_Rect ringRect{ringAt.x, ringAt.y, ring.w, ring.h};
    const SDL_Rect fillRect{fillAt.x, fillAt.y, fill.w, fill.h};
    if (!inside(ringRect, SDL_Rect{0, 0, out.w, out.h}) || !inside(fillRect, ringRect)) return false;
    const Uint32 ringRgb = row(ring, 0)[0] & kRgb, fillRgb = row(fill, 0)[0] & kRgb;
    // The background must be the one the tables were made on.
    if (row(out, 0)[0] != ringRgb) return false;
    BlendTable& table = tableFor(ringRgb, fillRgb);
    if (!table.exact) return false;
    // Every pixel of either picture in its one colour (checked on the way,
    // so nothing is read twice); the table's result is only kept if so.
    Uint32 otherColour = 0;
    const int fillLeft = fillRect.x - ringRect.x, fillRight = fillLeft + fill.w;
    for (int y = 0; y < ring.h; ++y) {
        const Uint32* r = row(ring, y);
        Uint32* o = row(out, ringRect.y + y) + ringRect.x;
        const int fy = ringRect.y + y - fillRect.y;
        if (fy < 0 || fy >= fill.h) {
            for (int x = 0; x < ring.w; ++x) {
                otherColour |= (r[x] ^ ringRgb) & kRgb;
                o[x] = table.ring(r[x] >> 24);
            }
            continue;
        }
        const Uint32* f = row(fill, fy) - fillLeft;
        for (int x = 0; x < fillLeft; ++x) {
            otherColour |= (r[x] ^ ringRgb) & kRgb;
            o[x] = table.ring(r[x] >> 24);
        }
        for (int x = fillLeft; x < fillRight; ++x) {
            otherColour |= ((r[x] ^ ringRgb) | (f[x] ^ fillRgb)) & kRgb;
            o[x] = table.both(f[x] >> 24, r[x] >> 24);
        }
        for (int x = fillRight; x < ring.w; ++x) {
            otherColour |= (r[x] ^ ringRgb) & kRgb;
            o[x] = table.ring(r[x] >> 24);
        }
    }
    if (otherColour == 0) return true;
    // Put the background back: the caller blends the usual way.
    for (int y = 0; y < ring.h; ++y) {
        Uint32* o = row(out, ringRect.y + y) + ringRect.x;
        for (int x = 0; x < ring.w; ++x) o[x] = ringRgb;
    }
    return false;
}

}  // namespace engine
