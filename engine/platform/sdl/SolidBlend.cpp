#include "SolidBlend.h"

#include <cstddef>
#include <cstdint>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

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

// Blends a run of pixels: each byte d becomes share + (d * keep >> 8). The
// two terms never carry into the next byte (their sum stays below 255).
void blendRun(std::uint32_t* p, int n, std::uint32_t share, unsigned keep) {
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

// Whether SDL's blit of `colour` gives the pixels blendRun gives, over every
// channel value, in runs long and short (SDL's loops treat a run's tail
// apart).
bool sdlBlendsAlike(Color4B colour) {
    static std::map<std::uint32_t, bool> known;
    const std::uint32_t key = packed(colour);
    const auto it = known.find(key);
    if (it != known.end()) return it->second;
    bool alike = false;
    constexpr int kWide = 256 + 7;
    SDL_Surface* under = SDL_CreateRGBSurfaceWithFormat(0, kWide, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* over = SDL_CreateRGBSurfaceWithFormat(0, kWide, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    if (under != nullptr && over != nullptr) {
        auto row = [](SDL_Surface* s, int y) {
            return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                    std::ptrdiff_t(y) * s->pitch);
        };
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWide; ++x) {
                // Every value in every channel, the channels apart in the
                // second row so that none can lean on another.
                const std::uint32_t v = std::uint32_t(x & 0xff);
                row(under, y)[x] = y == 0 ? v * 0x01010101u
                                          : (v << 24) | (((v * 7) & 0xff) << 16) |
                                                (((v * 13) & 0xff) << 8) | ((v * 29) & 0xff);
                row(over, y)[x] = key;
            }
        std::uint32_t expected[2][kWide];
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < kWide; ++x) expected[y][x] = row(under, y)[x];
            blendRun(expected[y], 3, colourShare(colour), 255u - colour.a);  // a short run
            blendRun(expected[y] + 3, kWide - 3, colourShare(colour), 255u - colour.a);
        }
        SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_BLEND);
        SDL_Rect shortRun{0, 0, 3, 2}, longRun{3, 0, kWide - 3, 2};
        alike = SDL_BlitSurface(over, &shortRun, under, &shortRun) == 0 &&
                SDL_BlitSurface(over, &longRun, under, &longRun) == 0;
        for (int y = 0; y < 2 && alike; ++y)
            for (int x = 0; x < kWide && alike; ++x) alike = row(under, y)[x] == expected[y][x];
    }
    SDL_FreeSurface(under);
    SDL_FreeSurface(over);
    if (known.size() > 64) known.clear();
    known[key] = alike;
    return alike;
}

}  // namespace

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
    if (!sdlBlendsAlike(colour)) return false;
    if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
    const std::uint32_t share = colourShare(colour);
    for (int y = part.y; y < part.y + part.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                     std::ptrdiff_t(y) * target.pitch) +
                    part.x;
        blendRun(row, part.w, share, 255u - colour.a);
    }
    if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
    return true;
}

}  // namespace engine
