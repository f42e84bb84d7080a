#include "RingedLine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr Uint32 kRgb = 0x00ffffffu;
// Rows of a table a line may add (each a blend of 256 pixels, 1-2 us).
constexpr int kRowsPerLine = 24;
// Lines of one colour pair before it gets a table.
constexpr int kLinesBeforeTable = 8;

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
// (fill over ring). The latter's rows, one per ring alpha, are made a few at
// a time by the lines that use the table.
class BlendTable {
  public:
    BlendTable(Uint32 ring, Uint32 fill) : ringRgb(ring), fillRgb(fill) {
        for (Uint32 a = 0; a < 256; ++a) {
            rings_[a] = (a << 24) | ringRgb;
            fills_[a] = (a << 24) | fillRgb;
        }
        // SDL's blitters may take pixels in groups: the tables are only used
        // when blending in runs of every length and place gives the same.
        std::array<Uint32, 256> again{};
        ring_.fill(ringRgb);
        again.fill(ringRgb);
        exact = blendRow(rings_.data(), ring_.data(), false) &&
                blendRow(rings_.data(), again.data(), true) && again == ring_;
        // Every fill alpha over a few ring alphas, the clear and the opaque
        // ones (most of a word) first, made now and blended in runs again.
        for (const Uint32 under : {0u, 255u, 1u, 128u, 254u}) {
            exact = exact && makeRow(under);
            if (!exact) break;
            again.fill(ring_[under]);
            exact =
                blendRow(fills_.data(), again.data(), true) &&
                std::equal(again.begin(), again.end(), over_.begin() + std::ptrdiff_t(under) * 256);
        }
    }
    // Ring pixels on the background, by ring alpha.
    const Uint32* ring() const { return ring_.data(); }
    // Fill pixels over each ring pixel, at ring alpha * 256 + fill alpha;
    // the row of a ring alpha other than 0 and 255 only once `made()` says so.
    const Uint32* over() const { return over_.data(); }
    const unsigned char* made() const { return made_.data(); }
    // Makes the row for ring alpha `a`; false when SDL fails.
    bool makeRow(Uint32 a) {
        Uint32* row = over_.data() + std::ptrdiff_t(a) * 256;
        std::fill(row, row + 256, ring_[a]);
        if (!blendRow(fills_.data(), row, false)) return false;
        made_[a] = 1;
        ++rowsMade_;
        return true;
    }
    // Whether every row is made.
    bool complete() const { return rowsMade_ == 256; }

    const Uint32 ringRgb;
    const Uint32 fillRgb;
    bool exact = false;

  private:
    std::array<Uint32, 256> rings_{}, fills_{};  // each colour at every alpha
    std::array<Uint32, 256> ring_{};
    std::vector<Uint32> over_ = std::vector<Uint32>(std::size_t{256} * 256);
    std::array<unsigned char, 256> made_{};
    int rowsMade_ = 0;
};

// The table of a colour pair, or null while the pair has been asked for too
// few times to earn one. Few colour pairs are ever ringed, but a table takes
// 257 KiB, so only a pair drawn again and again (every falling word) gets
// one; labels made now and then blend the usual way.
BlendTable* tableFor(Uint32 ringRgb, Uint32 fillRgb) {
    static std::deque<BlendTable> tables;
    for (BlendTable& t : tables)
        if (t.ringRgb == ringRgb && t.fillRgb == fillRgb) return &t;
    static std::map<std::pair<Uint32, Uint32>, int> asked;
    if (++asked[{ringRgb, fillRgb}] < kLinesBeforeTable) return nullptr;
    if (tables.size() == 8) tables.pop_front();
    return &tables.emplace_back(ringRgb, fillRgb);
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool isArgb(const SDL_Surface& s) {
    return s.format->format == SDL_PIXELFORMAT_ARGB8888 && s.pixels != nullptr && s.w > 0 &&
           s.h > 0;
}

// Whether every pixel of `s` is the colour `rgb` at some alpha: the colour
// bits of all of them or-ed and and-ed together are both `rgb`.
bool oneColour(const SDL_Surface& s, const Uint32 rgb) {
    const auto* pixels = static_cast<const unsigned char*>(s.pixels);
    const std::size_t pitch = std::size_t(s.pitch), wide = std::size_t(s.w);
    Uint32 any = 0, all = kRgb;
    for (std::size_t y = 0; y < std::size_t(s.h); ++y) {
        const auto* p = reinterpret_cast<const Uint32*>(pixels + y * pitch);
        for (std::size_t x = 0; x < wide; ++x) {
            any |= p[x];
            all &= p[x];
        }
    }
    return (any & kRgb) == rgb && (all & kRgb) == rgb;
}

}  // namespace

bool composeRingedLine(const SDL_Surface& ring, const SDL_Point& ringAt, const SDL_Surface& fill,
                       const SDL_Point& fillAt, SDL_Surface& out) {
    if (!isArgb(ring) || !isArgb(fill) || !isArgb(out)) return false;
    const SDL_Rect ringRect{ringAt.x, ringAt.y, ring.w, ring.h};
    const SDL_Rect fillRect{fillAt.x, fillAt.y, fill.w, fill.h};
    if (!inside(ringRect, SDL_Rect{0, 0, out.w, out.h}) || !inside(fillRect, ringRect))
        return false;
    const Uint32 ringRgb = row(ring, 0)[0] & kRgb, fillRgb = row(fill, 0)[0] & kRgb;
    // The background must be the one the tables were made on.
    if (row(out, 0)[0] != ringRgb) return false;
    BlendTable* const earned = tableFor(ringRgb, fillRgb);
    if (earned == nullptr || !earned->exact) return false;
    BlendTable& table = *earned;
    if (!oneColour(ring, ringRgb) || !oneColour(fill, fillRgb)) return false;
    const Uint32* const ringOnly = table.ring();
    const Uint32* const over = table.over();
    const unsigned char* const made = table.made();
    // When SDL fails or the line needs more new rows: the background put
    // back, for the caller to blend the usual way.
    auto backToClear = [&] {
        for (int y = 0; y < ring.h; ++y) {
            Uint32* o = row(out, ringRect.y + y) + ringRect.x;
            std::fill(o, o + ring.w, ringRgb);
        }
        return false;
    };
    int rowsLeft = kRowsPerLine;
    const bool complete = table.complete();
    const int fillLeft = fillRect.x - ringRect.x, fillRight = fillLeft + fill.w;
    for (int y = 0; y < ring.h; ++y) {
        const Uint32* r = row(ring, y);
        Uint32* o = row(out, ringRect.y + y) + ringRect.x;
        const int fy = ringRect.y + y - fillRect.y;
        const bool filled = fy >= 0 && fy < fill.h;
        const int left = filled ? fillLeft : ring.w, right = filled ? fillRight : ring.w;
        for (int x = 0; x < left; ++x) o[x] = ringOnly[r[x] >> 24];
        const Uint32* f = filled ? row(fill, fy) - fillLeft : nullptr;
        if (complete)
            for (int x = left; x < right; ++x) o[x] = over[((r[x] >> 24) << 8) | (f[x] >> 24)];
        for (int x = complete ? right : left; x < right; ++x) {
            const Uint32 a = r[x] >> 24;
            // The ring's edge: a row made when first met, a few per line, so
            // that no single label pays for the whole table (a line that
            // needs more is blended the usual way this time).
            if (a - 1u < 254u && made[a] == 0 && (rowsLeft-- == 0 || !table.makeRow(a)))
                return backToClear();
            o[x] = over[(a << 8) | (f[x] >> 24)];
        }
        for (int x = right; x < ring.w; ++x) o[x] = ringOnly[r[x] >> 24];
    }
    // The rest of the table is made a few rows a line, so that lines soon
    // need no check.
    for (Uint32 a = 0; a < 256 && rowsLeft > 0 && !table.complete(); ++a)
        if (made[a] == 0 && table.makeRow(a)) --rowsLeft;
    return true;
}

}  // namespace engine
