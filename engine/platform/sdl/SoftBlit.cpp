#include "SoftBlit.h"

#include "RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// One pixel s over d, as SDL's blitter blends it. Red and blue are worked
// together, 16 bits apart: each product fits its 16 bits, and the shift
// floors each on its own.
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const std::uint32_t keep = 255 - a;
    const std::uint32_t rb =
        ((((s & 0xff00ffu) * a) >> 8) & 0xff00ffu) + ((((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu);
    const std::uint32_t g = (((((s >> 8) & 0xffu) * a) >> 8) + ((((d >> 8) & 0xffu) * keep) >> 8))
                            << 8;
    const std::uint32_t alpha = (((255 * a) >> 8) + (((d >> 24) * keep) >> 8)) << 24;
    return alpha | rb | g;
}

#if defined(__SSE2__)
// Four pixels s over d, as blendPixel blends each.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // The alpha lanes of a pixel unpacked to 16 bits: the 4th of each 4.
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    __m128i halves[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i s16 = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
        const __m128i d16 = half == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
        // Each pixel's alpha in all four of its lanes.
        const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        // The source's alpha lane counts as 255.
        const __m128i sOwn = _mm_or_si128(_mm_andnot_si128(alphaLanes, s16), alphaLanes);
        const __m128i mine = _mm_srli_epi16(_mm_mullo_epi16(sOwn, a16), 8);
        const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a16)), 8);
        halves[half] = _mm_add_epi16(mine, kept);
    }
    const __m128i blended = _mm_packus_epi16(halves[0], halves[1]);
    // Opaque pixels are copied and clear ones leave what is there.
    return _mm_or_si128(_mm_and_si128(opaque, s),
                        _mm_or_si128(_mm_and_si128(clear, d),
                                     _mm_andnot_si128(_mm_or_si128(opaque, clear), blended)));
}
#endif

// A run of n pixels of `src` over `dst`.
void blendRun(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;  // nothing to draw
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(at, s);
            continue;
        }
        _mm_storeu_si128(at, blendFour(s, _mm_loadu_si128(at)));
    }
#endif
    for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

// x / 255, floored, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// One pixel s over d at an opacity m below 255, as SDL's blitter blends a
// picture with an alpha modulation: its alpha becomes s.a * m / 255, the
// colours are weighted by it and the pixel beneath by the rest, each product
// divided by 255 and floored. The alpha channel works the same way with s as
// 255.
inline std::uint32_t fadedPixel(std::uint32_t s, std::uint32_t d, std::uint32_t m) {
    const std::uint32_t a = div255((s >> 24) * m);
    const std::uint32_t keep = 255 - a;
    std::uint32_t out = (a + div255((d >> 24) * keep)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (div255(((s >> shift) & 0xffu) * a) + div255(((d >> shift) & 0xffu) * keep))
               << shift;
    return out;
}

// A run of n pixels of `src` over `dst` at opacity m (below 255).
void fadedRun(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t m) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i opacity = _mm_set1_epi16(static_cast<short>(m));
    // x / 255 in each 16-bit lane (x at most 255 * 255).
    auto div = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xffff)
            continue;  // nothing to draw
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i s16 = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
            const __m128i d16 = half == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
            const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
            const __m128i a16 = div(_mm_mullo_epi16(sa, opacity));
            const __m128i sOwn = _mm_or_si128(_mm_andnot_si128(alphaLanes, s16), alphaLanes);
            halves[half] = _mm_add_epi16(div(_mm_mullo_epi16(sOwn, a16)),
                                         div(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a16))));
        }
        _mm_storeu_si128(at, _mm_packus_epi16(halves[0], halves[1]));
    }
#endif
    for (; i < n; ++i) dst[i] = fadedPixel(src[i], dst[i], m);
}

// Row y of a picture.
const std::uint32_t* rowOf(const PictureView& picture, int y) {
    return reinterpret_cast<const std::uint32_t*>(picture.pixels +
                                                  std::ptrdiff_t(y) * picture.pitch);
}

// Where each output pixel of a linear stretch samples, as
// SDL_SoftStretchLinear places it: output pixel i at
// (i + 0.5) * from / to - 0.5 source pixels, in 16.16 fixed point, from a
// step floored and a start of half the step rounded up. The next pixel's
// weight is the top 7 bits of the fraction, out of 128. A place before the
// first pixel, or at or past the last, takes that pixel whole.
struct Tap {
    int first;              // the pixel sampled; its pair is the next one
    std::uint32_t weights;  // 128 - w in the low 16 bits, w (the next's) in the high
};

std::vector<Tap> tapsFor(int from, int to) {
    std::vector<Tap> taps(std::size_t(std::max(to, 0)));
    const std::int64_t step = (std::int64_t(from) << 16) / to;
    std::int64_t at = (step + 1) / 2 - 32768;
    for (Tap& tap : taps) {
        int first = 0, weight = 0;
        if (at >= 0) {
            first = int(at >> 16);
            weight = int((at & 0xffff) >> 9);
        }
        if (first >= from - 1) {
            // The last pixel whole, taken as the pair before it at full
            // weight (the same sum), so that the pair stays inside the row.
            first = from > 1 ? from - 2 : 0;
            weight = from > 1 ? 128 : 0;
        }
        tap = Tap{first, (std::uint32_t(weight) << 16) | std::uint32_t(128 - weight)};
        at += step;
    }
    return taps;
}

// One row of the stretch: each output pixel weighs its tap's pair in the
// rows `top` (128 - wy) and `bottom` (wy), and SDL floors the sum of the
// four products once, 14 bits down. `paired` is false when the part is one
// pixel wide: each pixel's pair is then the pixel itself.
void stretchRow(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* bottom, int wy,
                const Tap* taps, int n, bool paired) {
    int i = 0;
#if defined(__SSE2__)
    if (paired) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i up = _mm_set1_epi16(static_cast<short>(128 - wy));
        const __m128i down = _mm_set1_epi16(static_cast<short>(wy));
        // The sums of one pixel, one per channel: the two rows first (each
        // product fits 16 bits), then the pair across in 32.
        const auto pixel = [&](const Tap& tap) {
            const __m128i a = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + tap.first)), zero);
            const __m128i c = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + tap.first)), zero);
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(c, down));
            const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
            return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(int(tap.weights))), 14);
        };
        for (; i + 2 <= n; i += 2) {
            const __m128i two = _mm_packs_epi32(pixel(taps[i]), pixel(taps[i + 1]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two, two));
        }
    }
#endif
    const int next = paired ? 1 : 0;
    for (; i < n; ++i) {
        const Tap& tap = taps[i];
        const std::uint32_t left = tap.weights & 0xffffu, right = tap.weights >> 16;
        const std::uint32_t a = top[tap.first], b = top[tap.first + next];
        const std::uint32_t c = bottom[tap.first], d = bottom[tap.first + next];
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const auto at = [shift](std::uint32_t p) { return (p >> shift) & 0xffu; };
            const std::uint32_t upper = at(a) * left + at(b) * right;
            const std::uint32_t lower = at(c) * left + at(d) * right;
            pixel |= ((upper * std::uint32_t(128 - wy) + lower * std::uint32_t(wy)) >> 14) << shift;
        }
        out[i] = pixel;
    }
}

// Stretches `part` of `picture` to w x h, one output row at a time: row r
// goes to `row(r, pixels)`.
template <typename Row>
void stretchRows(const PictureView& picture, const SDL_Rect& part, int w, int firstRow, int endRow,
                 const std::vector<Tap>& across, const std::vector<Tap>& down,
                 std::uint32_t* buffer, Row&& row) {
    const auto sourceRow = [&](int r) { return rowOf(picture, part.y + r) + part.x; };
    const int below = part.h > 1 ? 1 : 0;
    for (int r = firstRow; r < endRow; ++r) {
        const Tap& tap = down[std::size_t(r)];
        stretchRow(buffer, sourceRow(tap.first), sourceRow(tap.first + below),
                   int(tap.weights >> 16), across.data(), w, part.w > 1);
        row(r, buffer);
    }
}

std::uint32_t* rowOf(SDL_Surface& s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) +
                                            std::ptrdiff_t(y) * s.pitch);
}

// Draws `area` of `target` with `draw(first, end)` over bands of its rows
// (counted from the area's top), the surface locked meanwhile; false when it
// cannot be locked.
bool drawAreaInBands(SDL_Surface& target, const SDL_Rect& area,
                     const std::function<void(int, int)>& draw) {
    if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
    drawInBands(area.h, long(area.w) * area.h, draw);
    if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
    return true;
}

std::uint32_t packed(Color4B c) {
    return (std::uint32_t(c.a) << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) |
           std::uint32_t(c.b);
}

// The colour's own share of every blended pixel, as SDL rounds it: each
// channel times alpha, shifted down; the alpha channel counts as 255.
std::uint32_t colourShare(Color4B c) {
    auto share = [&](unsigned v) { return (v * c.a) >> 8; };
    return (share(255) << 24) | (share(c.r) << 16) | (share(c.g) << 8) | share(c.b);
}

// Lays one colour over a run of pixels: each byte d becomes
// share + (d * keep >> 8). The two terms never carry into the next byte
// (their sum stays below 255).
void colourRun(std::uint32_t* p, int n, std::uint32_t share, unsigned keep) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i add = _mm_set1_epi32(static_cast<int>(share));
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + i);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor), 8);
        _mm_storeu_si128(at, _mm_add_epi32(_mm_packus_epi16(lo, hi), add));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t d = p[i];
        std::uint32_t kept = 0;
        for (int shift = 0; shift < 32; shift += 8)
            kept |= ((((d >> shift) & 0xffu) * keep) >> 8) << shift;
        p[i] = kept + share;
    }
}

bool checkAgainstSdl() {
    // Every alpha over a spread of channel values: row y holds alpha y for
    // y 1..254 (and 0 and 255), the colour channels differing along the row
    // and from each other; the runs are 1, 3 and 257 pixels long. Full
    // opacity and a spread of lower ones (SDL blends those another way).
    constexpr int kWide = 261, kHigh = 256;
    SDL_Surface* over =
        SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* under =
        SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    bool alike = over != nullptr && under != nullptr;
    if (alike) SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_BLEND);
    for (const std::uint8_t opacity : {255, 254, 200, 128, 77, 1}) {
        if (!alike) break;
        for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x) {
                const std::uint32_t v = std::uint32_t(x * 251 + y * 17 + opacity);
                rowOf(*over, y)[x] = (std::uint32_t(y) << 24) | ((v & 0xff) << 16) |
                                     (((v * 7) & 0xff) << 8) | ((v * 13 + 5) & 0xff);
                rowOf(*under, y)[x] =
                    ((std::uint32_t(x * 3 + y) & 0xff) << 24) | ((std::uint32_t(x) & 0xff) << 16) |
                    ((std::uint32_t(x * 5 + 1) & 0xff) << 8) | (std::uint32_t(255 - x) & 0xff);
            }
        auto blend = [opacity](std::uint32_t* dst, const std::uint32_t* src, int n) {
            if (opacity == 255)
                blendRun(dst, src, n);
            else
                fadedRun(dst, src, n, opacity);
        };
        std::vector<std::uint32_t> ours(std::size_t(kWide) * kHigh);
        for (int y = 0; y < kHigh; ++y) {
            std::uint32_t* out = ours.data() + std::size_t(y) * kWide;
            std::memcpy(out, rowOf(*under, y), sizeof(std::uint32_t) * kWide);
            blend(out, rowOf(*over, y), 1);
            blend(out + 1, rowOf(*over, y) + 1, 3);
            blend(out + 4, rowOf(*over, y) + 4, kWide - 4);
        }
        SDL_SetSurfaceAlphaMod(over, opacity);
        const SDL_Rect runs[3] = {{0, 0, 1, kHigh}, {1, 0, 3, kHigh}, {4, 0, kWide - 4, kHigh}};
        for (const SDL_Rect& r : runs) {
            SDL_Rect to = r;
            alike = alike && SDL_BlitSurface(over, &r, under, &to) == 0;
        }
        for (int y = 0; y < kHigh && alike; ++y)
            alike = std::memcmp(rowOf(*under, y), ours.data() + std::size_t(y) * kWide,
                                sizeof(std::uint32_t) * kWide) == 0;
    }
    SDL_FreeSurface(over);
    SDL_FreeSurface(under);
    return alike;
}

bool checkStretchAgainstSdl() {
    // A picture of varied pixels, stretched up, down, along one axis only
    // and from parts one pixel wide or high, against SDL's own stretch.
    constexpr int kWide = 23, kHigh = 17;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    bool alike = source != nullptr && theirs != nullptr;
    std::uint32_t seed = 12345;
    for (int y = 0; alike && y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) {
            seed = seed * 1103515245u + 12345u;
            rowOf(*source, y)[x] = seed ^ (seed >> 15);
        }
    const PictureView view = alike ? PictureView{static_cast<const std::uint8_t*>(source->pixels),
                                                 source->pitch, kWide, kHigh}
                                   : PictureView{};
    const SDL_Rect parts[] = {{0, 0, kWide, kHigh}, {3, 2, 15, 11}, {5, 4, 1, 9}, {2, 7, 13, 1}};
    const SDL_Point sizes[] = {{61, 43}, {11, 7}, {23, 40}, {50, 17}, {2, 3}, {1, 1}};
    std::vector<std::uint32_t> buffer(64);
    for (const SDL_Rect& part : parts)
        for (const SDL_Point& size : sizes) {
            if (!alike) break;
            SDL_Rect from = part, to{0, 0, size.x, size.y};
            alike = SDL_SoftStretchLinear(source, &from, theirs, &to) == 0;
            const std::vector<Tap> across = tapsFor(part.w, size.x), down = tapsFor(part.h, size.y);
            stretchRows(view, part, size.x, 0, size.y, across, down, buffer.data(),
                        [&](int r, const std::uint32_t* ours) {
                            alike = alike && std::memcmp(ours, rowOf(*theirs, r),
                                                         sizeof(std::uint32_t) * size.x) == 0;
                        });
        }
    SDL_FreeSurface(source);
    SDL_FreeSurface(theirs);
    return alike;
}

bool clipTo(SDL_Surface& target, const SDL_Rect& clip, SDL_Rect& area) {
    const SDL_Rect whole{0, 0, target.w, target.h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&clip, &whole, &inside)) return false;
    return SDL_IntersectRect(&area, &inside, &area) == SDL_TRUE;
}

}  // namespace

bool pictureBlendMatchesSdl() {
    static const bool matches = checkAgainstSdl();
    return matches;
}

bool blendPicture(SDL_Surface& target, const SDL_Rect& clip, int x, int y,
                  const PictureView& picture, const SDL_Rect& part, std::uint8_t opacity) {
    if (target.format == nullptr || target.format->format != SDL_PIXELFORMAT_ARGB8888 ||
        !pictureBlendMatchesSdl())
        return false;
    SDL_Rect area{x, y, part.w, part.h};
    if (!clipTo(target, clip, area)) return true;
    return drawAreaInBands(target, area, [&](int first, int end) {
        for (int row = area.y + first; row < area.y + end; ++row) {
            const std::uint32_t* src = rowOf(picture, part.y + row - y) + (part.x + area.x - x);
            if (opacity == 255)
                blendRun(rowOf(target, row) + area.x, src, area.w);
            else
                fadedRun(rowOf(target, row) + area.x, src, area.w, opacity);
        }
    });
}

bool stretchMatchesSdl() {
    static const bool matches = checkStretchAgainstSdl();
    return matches;
}

bool blendStretched(SDL_Surface& target, const SDL_Rect& clip, int x, int y,
                    const PictureView& picture, const SDL_Rect& part, int w, int h,
                    std::uint8_t opacity) {
    if (target.format == nullptr || target.format->format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 ||
        h <= 0 || part.w <= 0 || part.h <= 0 || !pictureBlendMatchesSdl() || !stretchMatchesSdl())
        return false;
    const SDL_Rect area{x, y, w, h};
    SDL_Rect inside = area;
    if (!clipTo(target, clip, inside) || !SDL_RectEquals(&inside, &area)) return false;
    const std::vector<Tap> across = tapsFor(part.w, w), down = tapsFor(part.h, h);
    return drawAreaInBands(target, area, [&](int first, int end) {
        // Each band stretches a row at a time into a row of its own, then
        // blends it, where SDL stretches the whole into a picture first.
        thread_local std::vector<std::uint32_t> stretched;
        if (stretched.size() < std::size_t(w)) stretched.resize(std::size_t(w));
        stretchRows(picture, part, w, first, end, across, down, stretched.data(),
                    [&](int r, const std::uint32_t* row) {
                        if (opacity == 255)
                            blendRun(rowOf(target, y + r) + x, row, w);
                        else
                            fadedRun(rowOf(target, y + r) + x, row, w, opacity);
                    });
    });
}

bool copyPicture(SDL_Surface& target, const SDL_Rect& clip, int x, int y,
                 const PictureView& picture, const SDL_Rect& part) {
    if (target.format == nullptr || target.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_Rect area{x, y, part.w, part.h};
    if (!clipTo(target, clip, area)) return true;
    return drawAreaInBands(target, area, [&](int first, int end) {
        for (int row = area.y + first; row < area.y + end; ++row)
            std::memcpy(rowOf(target, row) + area.x,
                        rowOf(picture, part.y + row - y) + (part.x + area.x - x),
                        sizeof(std::uint32_t) * std::size_t(area.w));
    });
}

bool drawTurned(SDL_Surface& target, const SDL_Rect& clip, const PictureView& picture,
                const SDL_FPoint corner[4], const SDL_FPoint texel[4], Color3B tint,
                std::uint8_t opacity) {
    if (target.format == nullptr || target.format->format != SDL_PIXELFORMAT_ARGB8888 ||
        !pictureBlendMatchesSdl() || picture.w <= 0 || picture.h <= 0)
        return false;
    // Output = corner0 + e1 * s + e2 * t, texel = texel0 + f1 * s + f2 * t,
    // for s, t in 0..1; the output's inverse gives (s, t) at a pixel.
    const double e1x = corner[1].x - corner[0].x, e1y = corner[1].y - corner[0].y;
    const double e2x = corner[3].x - corner[0].x, e2y = corner[3].y - corner[0].y;
    const double det = e1x * e2y - e2x * e1y;
    if (std::fabs(det) < 1e-6) return false;
    const double f1x = texel[1].x - texel[0].x, f1y = texel[1].y - texel[0].y;
    const double f2x = texel[3].x - texel[0].x, f2y = texel[3].y - texel[0].y;
    // s and t at output (px, py): their change along x and y.
    const double sdx = e2y / det, sdy = -e2x / det, tdx = -e1y / det, tdy = e1x / det;
    // The texel's change along a row.
    const double udx = f1x * sdx + f2x * tdx, vdx = f1y * sdx + f2y * tdx;
    double minX = corner[0].x, maxX = minX, minY = corner[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, double(corner[i].x));
        maxX = std::max(maxX, double(corner[i].x));
        minY = std::min(minY, double(corner[i].y));
        maxY = std::max(maxY, double(corner[i].y));
    }
    SDL_Rect area{int(std::floor(minX)), int(std::floor(minY)),
                  int(std::ceil(maxX)) - int(std::floor(minX)),
                  int(std::ceil(maxY)) - int(std::floor(minY))};
    if (!clipTo(target, clip, area)) return true;
    // The modulation as tables: each channel times its tint, alpha times
    // the opacity, rounded.
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    std::uint8_t alphaOf[256], redOf[256], greenOf[256], blueOf[256];
    for (int v = 0; v < 256; ++v) {
        alphaOf[v] = std::uint8_t((v * opacity + 127) / 255);
        redOf[v] = std::uint8_t((v * tint.r + 127) / 255);
        greenOf[v] = std::uint8_t((v * tint.g + 127) / 255);
        blueOf[v] = std::uint8_t((v * tint.b + 127) / 255);
    }
    const double w = picture.w, h = picture.h;
    constexpr double kOne = 65536.0;  // texel positions in 16.16 fixed point
    // The picture's fields as locals: the output's stores cannot touch them.
    const std::uint8_t* const pixels = picture.pixels;
    const std::ptrdiff_t pitch = picture.pitch;
    const int lastX = picture.w - 1, lastY = picture.h - 1;
    const auto stepU = static_cast<std::int64_t>(std::llround(udx * kOne));
    const auto stepV = static_cast<std::int64_t>(std::llround(vdx * kOne));
    return drawAreaInBands(target, area, [&](int firstRow, int endRow) {
        for (int py = area.y + firstRow; py < area.y + endRow; ++py) {
            // (s, t) and the texel at the centre of the row's first pixel.
            const double cx = area.x + 0.5 - corner[0].x, cy = py + 0.5 - corner[0].y;
            const double s0 = cx * sdx + cy * sdy, t0 = cx * tdx + cy * tdy;
            const double u0 = texel[0].x + f1x * s0 + f2x * t0;
            const double v0 = texel[0].y + f1y * s0 + f2y * t0;
            // The pixels of the row inside the picture: 0 <= u < w, 0 <= v < h.
            double from = 0, to = area.w;
            auto within = [&](double start, double step, double limit) {
                if (step == 0.0) {
                    if (start < 0.0 || start >= limit) to = from;  // none of the row
                    return;
                }
                double a = (0.0 - start) / step, b = (limit - start) / step;
                if (a > b) std::swap(a, b);
                from = std::max(from, a);
                to = std::min(to, b);
            };
            within(u0, udx, w);
            within(v0, vdx, h);
            const int first = std::max(0, int(std::ceil(from - 1e-9)));
            const int last = std::min(area.w, int(std::ceil(to - 1e-9)));
            if (first >= last) continue;
            std::uint32_t* out = rowOf(target, py) + area.x;
            std::int64_t u = std::llround((u0 + udx * first) * kOne);
            std::int64_t v = std::llround((v0 + vdx * first) * kOne);
            const auto texelAt = [&](std::int64_t atU, std::int64_t atV) {
                const int x = std::clamp(int(atU >> 16), 0, lastX);
                const int y = std::clamp(int(atV >> 16), 0, lastY);
                return reinterpret_cast<const std::uint32_t*>(pixels +
                                                              std::ptrdiff_t(y) * pitch)[x];
            };
            int i = first;
#if defined(__SSE2__)
            // Four pixels at a time: their texels fetched one by one, blended
            // together. Untinted only (confetti pieces, the tinted ones, are small).
            if (!tinted) {
                const __m128i zero = _mm_setzero_si128();
                const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
                const __m128i colours = _mm_set1_epi32(0x00ffffff);
                const __m128i fade = _mm_set1_epi32(opacity);
                const __m128i one = _mm_set1_epi32(1);
                const __m128i rounding = _mm_set1_epi32(127);
                for (; i + 4 <= last; i += 4, u += 4 * stepU, v += 4 * stepV) {
                    __m128i s =
                        _mm_set_epi32(int(texelAt(u + 3 * stepU, v + 3 * stepV)),
                                      int(texelAt(u + 2 * stepU, v + 2 * stepV)),
                                      int(texelAt(u + stepU, v + stepV)), int(texelAt(u, v)));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) ==
                        0xffff)
                        continue;  // nothing to draw
                    if (opacity != 255) {
                        // alphaOf in each lane: (a * opacity + 127) / 255, the
                        // division as (x + 1 + (x >> 8)) >> 8, exact this far.
                        const __m128i x =
                            _mm_add_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), fade), rounding);
                        const __m128i a = _mm_srli_epi32(
                            _mm_add_epi32(_mm_add_epi32(x, one), _mm_srli_epi32(x, 8)), 8);
                        s = _mm_or_si128(_mm_and_si128(s, colours), _mm_slli_epi32(a, 24));
                    }
                    __m128i* at = reinterpret_cast<__m128i*>(out + i);
                    _mm_storeu_si128(at, blendFour(s, _mm_loadu_si128(at)));
                }
            }
#endif
            for (; i < last; ++i, u += stepU, v += stepV) {
                std::uint32_t s = texelAt(u, v);
                if ((s >> 24) == 0) continue;
                if (opacity != 255) s = (s & 0x00ffffffu) | (std::uint32_t(alphaOf[s >> 24]) << 24);
                if (tinted)
                    s = (s & 0xff000000u) | (std::uint32_t(redOf[(s >> 16) & 0xff]) << 16) |
                        (std::uint32_t(greenOf[(s >> 8) & 0xff]) << 8) | blueOf[s & 0xff];
                out[i] = blendPixel(s, out[i]);
            }
        }
    });
}

bool layColour(SDL_Surface& target, const SDL_Rect& area, Color4B colour) {
    if (target.format == nullptr || target.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect whole{0, 0, target.w, target.h};
    SDL_Rect part;
    if (colour.a == 0 || !SDL_IntersectRect(&area, &whole, &part)) return true;
    if (colour.a == 255) {
        // SDL_FillRect keeps to the clip rectangle, which the renderer leaves
        // as its last draw set it; the area is already clipped.
        const SDL_Rect clip = target.clip_rect;
        SDL_SetClipRect(&target, nullptr);
        const bool filled = SDL_FillRect(&target, &part, packed(colour)) == 0;
        SDL_SetClipRect(&target, &clip);
        return filled;
    }
    if (!pictureBlendMatchesSdl()) return false;
    const std::uint32_t share = colourShare(colour);
    return drawAreaInBands(target, part, [&](int first, int end) {
        for (int y = part.y + first; y < part.y + end; ++y)
            colourRun(rowOf(target, y) + part.x, part.w, share, 255u - colour.a);
    });
}

}  // namespace engine
