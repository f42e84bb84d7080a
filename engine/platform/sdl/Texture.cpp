#include "engine/Texture.h"

#include "RingedLine.h"
#include "TextureImpl.h"
#include "Workers.h"
#include <png.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Never destroyed: textures held by other static objects go at exit, in an
// order no one controls, and still unregister here.
std::set<Texture::Impl*>& liveTextures() {
    static auto* live = new std::set<Texture::Impl*>();
    return *live;
}

// Every texture keeps one pixel layout so the renderer and screenshots agree.
SurfacePtr toArgb(SurfacePtr s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// ---- fonts -----------------------------------------------------------------

struct FontCache {
    ~FontCache() {
        for (auto& entry : fonts) {
            if (entry.second) TTF_CloseFont(entry.second);
        }
        if (ttfStarted) TTF_Quit();
    }
    bool ttfStarted = false;
    // By path, size and outline; null: failed, already logged.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    std::set<std::string> missingNames;
    // Font names found, by name, for the search paths they were found with:
    // every label opens its fonts, and looking a font up again costs a file
    // system probe per candidate.
    std::map<std::string, std::string> found;
    std::vector<std::string> foundWith;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// "Arial" -> fonts/Arial.ttf; other names try fonts/<name>.ttf, then the name
// itself as a resource or a path.
std::string resolveFont(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    std::vector<std::string> candidates = {"fonts/" + name + ".ttf"};
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0) {
        candidates.push_back("fonts/" + name);
    }
    candidates.push_back(name);
    for (const std::string& c : candidates) {
        std::string full = files.fullPathForFilename(c);
        if (!full.empty() && files.isFileExist(full)) return full;
    }
    return {};
}

// An outline > 0 gives a font that draws only the glyphs' rings that wide. It
// is a font of its own: switching one font's outline back and forth would
// throw away its glyph cache every time.
TTF_Font* openFont(const std::string& name, int size, int outline = 0) {
    FontCache& cache = fontCache();
    if (!cache.ttfStarted) {
        if (TTF_Init() != 0) {
            logError("cannot start the font renderer: %s", TTF_GetError());
            return nullptr;
        }
        cache.ttfStarted = true;
    }
    const std::vector<std::string>& searchPaths = FileUtils::getInstance().searchPaths();
    if (cache.foundWith != searchPaths) {
        cache.found.clear();
        cache.foundWith = searchPaths;
    }
    auto known = cache.found.find(name);
    // A font not found is looked for again next time (it may have come).
    std::string path = known != cache.found.end() ? known->second : resolveFont(name);
    if (!path.empty() && known == cache.found.end()) cache.found.emplace(name, path);
    if (path.empty()) {
        if (cache.missingNames.insert(name).second)
            logWarning("cannot find font: %s", name.c_str());
        return nullptr;
    }
    auto key = std::make_tuple(path, size, outline);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) logWarning("cannot open font %s: %s", path.c_str(), TTF_GetError());
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    cache.fonts[key] = font;
    return font;
}

// The widths of the last texts measured or rendered. Laying a label out
// measures its text to wrap it and to size it, a word's tile measures the
// word again, and each measure shapes the text anew.
struct RecentWidth {
    TTF_Font* font = nullptr;
    std::string text;
    int width = 0;
};
std::array<RecentWidth, 8>& recentWidths() {
    static std::array<RecentWidth, 8> recent;
    return recent;
}

void rememberWidth(TTF_Font* font, const std::string& text, int width) {
    static std::size_t next = 0;
    recentWidths()[next] = RecentWidth{font, text, width};
    next = (next + 1) % recentWidths().size();
}

int textWidth(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    for (const RecentWidth& r : recentWidths())
        if (r.font == font && r.text == text) return r.width;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    rememberWidth(font, text, w);
    return w;
}

// Index just past the UTF-8 character that starts at i.
std::size_t nextChar(const std::string& s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Breaks one paragraph into lines no wider than maxWidth (0: no limit). Breaks
// at spaces; a word wider than the box is broken between characters.
void wrapParagraph(TTF_Font* font, const std::string& para, int maxWidth,
                   std::vector<std::string>& lines) {
    if (maxWidth <= 0 || textWidth(font, para) <= maxWidth) {
        lines.push_back(para);
        return;
    }
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t wordEnd = para.find(' ', i);
        if (wordEnd == std::string::npos) wordEnd = para.size();
        std::string word = para.substr(i, wordEnd - i);
        std::string attempt = line;
        if (!attempt.empty()) attempt += ' ';
        attempt += word;
        if (textWidth(font, attempt) <= maxWidth) {
            line = attempt;
        } else {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            // The word alone may still be too wide: split it.
            std::string piece;
            for (std::size_t c = 0; c < word.size();) {
                std::size_t n = nextChar(word, c);
                std::string more = piece + word.substr(c, n - c);
                if (!piece.empty() && textWidth(font, more) > maxWidth) {
                    lines.push_back(piece);
                    piece = word.substr(c, n - c);
                } else {
                    piece = more;
                }
                c = n;
            }
            line = piece;
        }
        i = wordEnd + 1;
    }
    lines.push_back(line);
}

// Pixels of a picture file, decoded by content; null with one log line.
// A picture file's pixels, or why there are none (a log line's text). Safe
// on any thread: it touches no shared state and keeps SDL's error text.
struct Decoded {
    SurfacePtr pixels;
    std::string failure;
    bool measured = false;  // whether `visible` holds the pixels' visible part
    SDL_Rect visible{0, 0, 0, 0};
};

// A PNG file decoded by libpng straight into ARGB8888 (B, G, R, A in memory),
// the pixels SDL_image and a conversion would give, a pass and a copy
// sooner; null when the bytes are no PNG libpng can read (SDL_image then
// tries, and reports why it cannot).
SurfacePtr decodePng(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    constexpr png_uint_32 kMostPixels = 8192u * 8192u;
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384 ||
        png_uint_32(image.width) * image.height > kMostPixels) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
    if (!out || !png_image_finish_read(&image, nullptr, out->pixels, out->pitch, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return out;
}

Decoded decodeQuietly(const std::string& fullPath) {
    Decoded out;
    bool ok = false;
    std::vector<unsigned char> bytes = FileUtils::getInstance().getFileData(fullPath, &ok);
    if (!ok || bytes.empty() || bytes.size() > INT32_MAX) {
        out.failure = "cannot read picture: " + fullPath;
        return out;
    }
    out.pixels = decodePng(bytes);
    if (out.pixels) return out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    out.pixels = toArgb(SurfacePtr(rw ? IMG_Load_RW(rw, 1) : nullptr));
    if (!out.pixels)
        out.failure = "cannot decode picture: " + fullPath + " (" + IMG_GetError() + ")";
    return out;
}

// Frees decoded pixels. A large picture's go on a worker thread while the
// engine runs: giving 2.9 MB back to the system cost the frame that closed
// the help 1.3 ms, and the pause window's 1 MB background 0.3 ms. (The
// allocator hands the pages of a block this large back at once.)
void freePixels(SDL_Surface* pixels) {
    if (pixels == nullptr) return;
    constexpr std::size_t kLarge = std::size_t(256) << 10;
    if (Director::isAlive() && std::size_t(pixels->h) * std::size_t(pixels->pitch) >= kLarge &&
        runOnWorker([pixels] { SDL_FreeSurface(pixels); }))
        return;
    SDL_FreeSurface(pixels);
}

// A decode started ahead on a worker thread. Once dropped, a decode still
// running gives its pixels back itself as it finishes.
struct DecodeAhead {
    std::future<Decoded> result;
    std::shared_ptr<std::atomic<bool>> dropped;
};

// Decodes started ahead, by full path.
std::map<std::string, DecodeAhead>& decodesAhead() {
    static std::map<std::string, DecodeAhead> pending;
    return pending;
}

// Decodes dropped while still running, for dropDecodesAhead to wait for.
std::vector<std::future<Decoded>>& decodesDropped() {
    static std::vector<std::future<Decoded>> dropped;
    return dropped;
}

// The pixels of a picture file (null, logged, when it cannot be read), from
// a decode started ahead when there is one; `visible`, when given, receives
// the visible part if that decode measured it.
SurfacePtr decodeFile(const std::string& fullPath, std::optional<SDL_Rect>* visible = nullptr) {
    Decoded decoded;
    auto ahead = decodesAhead().find(fullPath);
    if (ahead != decodesAhead().end()) {
        decoded = ahead->second.result.get();
        decodesAhead().erase(ahead);
    } else {
        decoded = decodeQuietly(fullPath);
    }
    if (!decoded.pixels) logWarning("%s", decoded.failure.c_str());
    if (visible && decoded.measured) *visible = decoded.visible;
    return std::move(decoded.pixels);
}

SurfacePtr solidSurface(int width, int height, Color4B colour) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) {
        logError("cannot make a %dx%d solid texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
    return s;
}

int fontPixels(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, 1000);
}

// The outline's width in whole design units, 0 to 16.
int outlineUnits(float outline) {
    if (!std::isfinite(outline) || outline <= 0.f) return 0;
    return std::clamp(static_cast<int>(std::lround(outline)), 0, 16);
}

float textScale(const TextDefinition& def) {
    return std::isfinite(def.scale) ? std::clamp(def.scale, 0.125f, 8.f) : 1.f;
}

// The lines of a text and the room they take in design units, measured with
// the font at design size, so a label takes the same room at every scale.
struct TextLayout {
    TTF_Font* font = nullptr;  // at design size
    int size = 0;              // its pixel size
    std::vector<std::string> lines;
    int ring = 0;  // the outline in design units
    int designW = 0;
    int designH = 0;
};

// False (the font logged as missing) when the font cannot be opened.
bool layoutText(const TextDefinition& def, TextLayout& layout) {
    layout.size = fontPixels(def.fontSize);
    layout.font = openFont(def.fontName, layout.size);
    if (!layout.font) return false;
    TTF_Font* font = layout.font;
    std::vector<std::string>& lines = layout.lines;

    int boxW = def.box.width > 0 ? static_cast<int>(std::lround(def.box.width)) : 0;
    int boxH = def.box.height > 0 ? static_cast<int>(std::lround(def.box.height)) : 0;

    std::size_t start = 0;
    for (;;) {
        std::size_t nl = def.text.find('\n', start);
        wrapParagraph(font, def.text.substr(start, nl == std::string::npos ? nl : nl - start), boxW,
                      lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    int textW = 0;
    for (const std::string& l : lines) textW = std::max(textW, textWidth(font, l));
    const int textH =
        TTF_FontHeight(font) + TTF_FontLineSkip(font) * static_cast<int>(lines.size() - 1);
    layout.ring = outlineUnits(def.outline);
    layout.designW = std::max(1, boxW > 0 ? boxW : textW) + 2 * layout.ring;
    layout.designH = std::max(1, boxH > 0 ? boxH : textH) + 2 * layout.ring;
    return true;
}

// Whether a text is one line that fits its box by a wide margin (an average
// glyph of half the font's size): no line break, and not so long that it may
// need wrapping.
bool likelyOneLine(const TextDefinition& def) {
    if (def.text.empty() || def.text.find('\n') != std::string::npos) return false;
    return def.box.width <= 0 || float(def.text.size()) * def.fontSize <= 2.f * def.box.width;
}

// Text in its colour on a transparent picture, laid out by layoutText; the
// glyphs are drawn with the font at `scale` times the design size into a
// picture `scale` times as large, so a big window shows sharp text.
// `drawn` receives the part of the picture that the glyphs were drawn into
// (every pixel outside it is see-through), so nobody has to scan for it.
// Unless `whole`, only the part `held` (the drawn part and a pixel of margin
// around it, inside the picture) is made: the surface returned is that part,
// and the rest of the box is never cleared, copied or uploaded. Every pixel
// of the part is the one the whole picture has there.
SurfacePtr renderText(const TextDefinition& def, Size& designSize, SDL_Rect* drawn = nullptr,
                      SDL_Rect* held = nullptr, SDL_Point* wholePixels = nullptr,
                      bool whole = false) {
    const SDL_Color ink{def.colour.r, def.colour.g, def.colour.b, 255};
    // A one-line text drawn at the design size (every word) is rendered
    // before it is laid out: the render measures it on the way (its width is
    // the text's width), so the layout needs no measure of its own.
    SurfacePtr oneLine;
    if (std::fabs(textScale(def) - 1.f) <= 1e-3f && likelyOneLine(def))
        if (TTF_Font* font = openFont(def.fontName, fontPixels(def.fontSize))) {
            oneLine.reset(TTF_RenderUTF8_Blended(font, def.text.c_str(), ink));
            if (oneLine) rememberWidth(font, def.text, oneLine->w);
        }
    TextLayout layout;
    if (!layoutText(def, layout)) return nullptr;
    const int size = layout.size;
    const std::vector<std::string>& lines = layout.lines;
    const int ring = layout.ring, designW = layout.designW, designH = layout.designH;
    auto textHeight = [&](TTF_Font* f) {
        return TTF_FontHeight(f) + TTF_FontLineSkip(f) * static_cast<int>(lines.size() - 1);
    };
    const float scale = textScale(def);
    // The outline in output pixels; a ring thinner than one pixel would not
    // show, so it takes at least one.
    const int ringPixels =
        ring > 0 ? std::max(1, static_cast<int>(std::lround(float(ring) * scale))) : 0;

    TTF_Font* drawFont = layout.font;
    if (std::fabs(scale - 1.f) > 1e-3f) {
        drawFont = openFont(def.fontName, fontPixels(float(size) * scale));
        if (!drawFont) return nullptr;
    }
    const int outW = std::max(1, static_cast<int>(std::lround(float(designW) * scale)));
    const int outH = std::max(1, static_cast<int>(std::lround(float(designH) * scale)));
    if (outW > 16384 || outH > 16384) {
        logWarning("text too large to draw (%dx%d)", outW, outH);
        return nullptr;
    }
    const SDL_Color ringInk{def.outlineColour.r, def.outlineColour.g, def.outlineColour.b, 255};
    TTF_Font* ringFont = nullptr;
    if (ringPixels > 0) {
        ringFont = openFont(def.fontName, fontPixels(float(size) * scale), ringPixels);
        if (!ringFont) return nullptr;
    }

    // Every line rendered and placed first, so the part they cover is known
    // before any pixel of the picture is made.
    struct Line {
        SurfacePtr fill;
        SurfacePtr stroked;  // null without a ring
        SDL_Rect at;         // the fill's place
        SDL_Rect under;      // the ring's place (a ring up and left of the fill)
    };
    std::vector<Line> placed;
    SDL_Rect bounds{0, 0, 0, 0};
    const SDL_Rect wholeRect{0, 0, outW, outH};
    auto drawnInto = [&](const SDL_Rect& r) {
        SDL_Rect part;
        if (!SDL_IntersectRect(&r, &wholeRect, &part)) return;
        if (bounds.w == 0)
            bounds = part;
        else
            SDL_UnionRect(&bounds, &part, &bounds);
    };
    // The text's own area inside the ring.
    const int innerW = outW - 2 * ringPixels;
    const int innerH = outH - 2 * ringPixels;
    const int textH = textHeight(drawFont);
    const int lineSkip = TTF_FontLineSkip(drawFont);
    int y = ringPixels;
    if (def.vAlign == TextVAlign::Center) y += (innerH - textH) / 2;
    if (def.vAlign == TextVAlign::Bottom) y += innerH - textH;
    for (const std::string& l : lines) {
        if (!l.empty()) {
            SurfacePtr rendered =
                oneLine && l == def.text && drawFont == layout.font
                    ? std::move(oneLine)
                    : SurfacePtr(TTF_RenderUTF8_Blended(drawFont, l.c_str(), ink));
            if (rendered) {
                int x = ringPixels;
                if (def.hAlign == TextHAlign::Center) x += (innerW - rendered->w) / 2;
                if (def.hAlign == TextHAlign::Right) x += innerW - rendered->w;
                Line line;
                if (ringFont != nullptr) {
                    line.stroked.reset(TTF_RenderUTF8_Blended(ringFont, l.c_str(), ringInk));
                    if (line.stroked) {
                        line.under = SDL_Rect{x - ringPixels, y - ringPixels, line.stroked->w,
                                              line.stroked->h};
                        drawnInto(line.under);
                    }
                }
                line.at = SDL_Rect{x, y, rendered->w, rendered->h};
                drawnInto(line.at);
                line.fill = std::move(rendered);
                placed.push_back(std::move(line));
            }
        }
        y += lineSkip;
    }

    // The part made: the drawn part and a pixel around it, or the whole.
    SDL_Rect part = wholeRect;
    if (!whole) {
        SDL_Rect wider{bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2};
        if (bounds.w == 0 || !SDL_IntersectRect(&wider, &wholeRect, &part))
            part = SDL_Rect{0, 0, 1, 1};
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    // The see-through background takes the colour that shows at the edges
    // (the ring's when there is one), so that blending glyphs onto it keeps
    // their colour exact, and a scaled draw of the margin blends no black in.
    // The part is only the glyphs' rectangle and a pixel, so filling it is cheap.
    // Filled here rather than by SDL_FillRect, whose stores bypass the cache:
    // the glyphs go onto these pixels next.
    const SDL_Color& edge = ringPixels > 0 ? ringInk : ink;
    const Uint32 clear = SDL_MapRGBA(out->format, edge.r, edge.g, edge.b, 0);
    for (int row = 0; row < out->h; ++row)
        std::fill_n(reinterpret_cast<Uint32*>(static_cast<unsigned char*>(out->pixels) +
                                              std::size_t(row) * std::size_t(out->pitch)),
                    out->w, clear);
    // A place in the picture, in the part's pixels.
    auto inPart = [&](const SDL_Rect& r) { return SDL_Rect{r.x - part.x, r.y - part.y, r.w, r.h}; };
    // A single ringed line (every word) is put together in one pass, with
    // the pixels the two blends below give.
    if (placed.size() == 1 && placed[0].stroked &&
        composeRingedLine(
            *placed[0].stroked, SDL_Point{inPart(placed[0].under).x, inPart(placed[0].under).y},
            *placed[0].fill, SDL_Point{inPart(placed[0].at).x, inPart(placed[0].at).y}, *out))
        placed.clear();
    for (Line& line : placed) {
        if (line.stroked) {
            // Rings of neighbouring lines may overlap, and the fill lies over
            // its ring: both blend.
            SDL_Rect under = inPart(line.under);
            SDL_SetSurfaceBlendMode(line.stroked.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(line.stroked.get(), nullptr, out.get(), &under);
        }
        // Without a ring lines do not overlap, so copying (not blending) keeps
        // the glyphs' own alpha.
        SDL_SetSurfaceBlendMode(line.fill.get(),
                                ringFont != nullptr ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect at = inPart(line.at);
        SDL_BlitSurface(line.fill.get(), nullptr, out.get(), &at);
    }
    designSize = Size(float(designW), float(designH));
    if (drawn) *drawn = bounds;
    if (held) *held = part;
    if (wholePixels) *wholePixels = SDL_Point{outW, outH};
    return out;
}

SDL_Renderer*& drawing() {
    static SDL_Renderer* renderer = nullptr;
    return renderer;
}

}  // namespace

bool surfaceIsOpaque(const SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const auto* bytes = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(bytes + std::size_t(y) * s->pitch);
        Uint32 all = 0xff000000u;
        for (int x = 0; x < s->w; ++x) all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

SDL_Rect visibleBounds(const SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return SDL_Rect{0, 0, 0, 0};
    const auto* bytes = static_cast<const unsigned char*>(s->pixels);
    int left = s->w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(bytes + std::size_t(y) * s->pitch);
        int first = 0;
        while (first < s->w && (row[first] & 0xff000000u) == 0) ++first;
        if (first == s->w) continue;
        int last = s->w - 1;
        while ((row[last] & 0xff000000u) == 0) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// ---- Texture::Impl ---------------------------------------------------------

Texture::Impl::Impl(Source from, SurfacePtr pixels, const SDL_Rect* knownVisible,
                    const SDL_Rect* heldPart, int wholeW, int wholeH)
    : source(from), surface(pixels.release()) {
    held = heldPart ? *heldPart : SDL_Rect{0, 0, surface->w, surface->h};
    width = heldPart ? wholeW : surface->w;
    height = heldPart ? wholeH : surface->h;
    designSize = Size(float(width), float(height));
    opaque = source != Source::Text && surfaceIsOpaque(surface);
    visible = opaque         ? SDL_Rect{0, 0, width, height}
              : knownVisible ? *knownVisible
                             : visibleBounds(surface);
    liveTextures().insert(this);
}

Texture::Impl::Impl(int w, int h, Color4B c)
    : source(Source::Solid),
      colour(c),
      width(w),
      height(h),
      designSize(float(w), float(h)),
      opaque(c.a == 255) {
    held = SDL_Rect{0, 0, w, h};
    visible = c.a > 0 ? held : SDL_Rect{0, 0, 0, 0};
    liveTextures().insert(this);
}

Texture::Impl::~Impl() {
    liveTextures().erase(this);
    for (auto& entry : uploaded) {
        if (entry.second) SDL_DestroyTexture(entry.second);
    }
    for (auto& entry : uploadedWhole) {
        if (entry.second) SDL_DestroyTexture(entry.second);
    }
    freePixels(surface);
}

SurfacePtr Texture::Impl::remake() const {
    SurfacePtr pixels;
    switch (source) {
        case Source::File:
            pixels = decodeFile(path);
            break;
        case Source::Text: {
            Size ignored;
            pixels = renderText(text, ignored, nullptr, nullptr, nullptr, holdsWhole());
            break;
        }
        case Source::Solid:
            pixels = solidSurface(width, height, colour);
            break;
    }
    if (pixels && (pixels->w != held.w || pixels->h != held.h)) {
        logWarning("picture changed size since it was loaded: %s (%dx%d, now %dx%d)", path.c_str(),
                   held.w, held.h, pixels->w, pixels->h);
        return nullptr;
    }
    return pixels;
}

namespace {

// The uploaded copy of ARGB8888 pixels. On a software renderer it can be
// locked, which hands out its pixels in place: the renderer then blends from
// them itself where SDL's own loops are slow.
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* pixels) {
    SDL_RendererInfo info;
    if (pixels->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
        if (t != nullptr && SDL_UpdateTexture(t, nullptr, pixels->pixels, pixels->pitch) == 0)
            return t;
        if (t != nullptr) SDL_DestroyTexture(t);
    }
    return SDL_CreateTextureFromSurface(renderer, pixels);
}

}  // namespace

SDL_Texture* Texture::Impl::textureFor(SDL_Renderer* renderer) {
    auto it = uploaded.find(renderer);
    if (it != uploaded.end()) return it->second;
    SurfacePtr remade;
    SDL_Surface* pixels = surface;
    if (!pixels) {
        remade = remake();  // logs when it fails
        pixels = remade.get();
    }
    SDL_Texture* t = pixels ? upload(renderer, pixels) : nullptr;
    if (t) {
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // Scaled pictures are filtered the same in the window and offscreen,
        // whatever a process-wide hint or SDL_RENDER_SCALE_QUALITY says.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        // The renderer holds the pixels now; the decoded copy goes.
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    } else if (!uploadFailed) {
        uploadFailed = true;
        logError("cannot upload a %dx%d texture: %s", width, height, SDL_GetError());
    }
    uploaded[renderer] = t;
    return t;
}

SDL_Surface* Texture::Impl::decodedPixels() {
    if (surface == nullptr && uploaded.empty() && !uploadFailed) {
        surface = remake().release();                 // logs when it fails
        if (surface == nullptr) uploadFailed = true;  // the log line once
    }
    return surface;
}

SDL_Texture* Texture::Impl::wholeTextureFor(SDL_Renderer* renderer) {
    if (holdsWhole()) return textureFor(renderer);
    auto it = uploadedWhole.find(renderer);
    if (it != uploadedWhole.end()) return it->second;
    // Only text holds a part; its whole picture is drawn again, margins and
    // all, the same pixels as ever.
    Size ignored;
    SurfacePtr pixels = renderText(text, ignored, nullptr, nullptr, nullptr, true);
    SDL_Texture* t = pixels && pixels->w == width && pixels->h == height
                         ? upload(renderer, pixels.get())
                         : nullptr;
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    } else {
        logError("cannot upload a %dx%d text texture: %s", width, height, SDL_GetError());
    }
    uploadedWhole[renderer] = t;
    return t;
}

bool toHeldPixels(const Texture::Impl& impl, SDL_Rect& from, SDL_FRect& to) {
    if (!impl.holdsWhole()) {
        SDL_Rect part;
        if (from.w <= 0 || from.h <= 0 || !SDL_IntersectRect(&from, &impl.held, &part))
            return false;
        // A part already inside keeps its place exactly (SDL truncates the
        // place to whole pixels, so even a rounding step would show).
        if (!SDL_RectEquals(&part, &from)) {
            const float sx = to.w / float(from.w), sy = to.h / float(from.h);
            to = SDL_FRect{to.x + float(part.x - from.x) * sx, to.y + float(part.y - from.y) * sy,
                           float(part.w) * sx, float(part.h) * sy};
            from = part;
        }
    }
    from.x -= impl.held.x;
    from.y -= impl.held.y;
    return true;
}

void Texture::Impl::setDrawingRenderer(SDL_Renderer* renderer) {
    drawing() = renderer;
}

SDL_Renderer* Texture::Impl::drawingRenderer() {
    return drawing();
}

void Texture::Impl::forgetRenderer(SDL_Renderer* renderer) {
    for (Impl* impl : liveTextures()) {
        impl->uploaded.erase(renderer);
        impl->uploadedWhole.erase(renderer);
    }
    if (drawing() == renderer) drawing() = nullptr;
}

void Texture::Impl::dropUploads(bool decodedToo) {
    for (auto& entry : uploaded) {
        if (entry.second) SDL_DestroyTexture(entry.second);
    }
    uploaded.clear();
    for (auto& entry : uploadedWhole) {
        if (entry.second) SDL_DestroyTexture(entry.second);
    }
    uploadedWhole.clear();
    uploadFailed = false;
    if (decodedToo && surface) {
        freePixels(surface);
        surface = nullptr;
    }
}

void Texture::Impl::dropAllUploads() {
    for (Impl* impl : liveTextures()) impl->dropUploads();
}

void TextureCache::reloadAll() {
    Texture::Impl::dropAllUploads();
}

// ---- Texture ---------------------------------------------------------------

Texture::Texture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Texture::~Texture() = default;

int Texture::pixelsWide() const {
    return impl_->width;
}
int Texture::pixelsHigh() const {
    return impl_->height;
}
Size Texture::designSize() const {
    return impl_->designSize;
}
bool Texture::isOpaque() const {
    return impl_->opaque;
}
void Texture::releasePixels() {
    impl_->dropUploads(true);
}
void Texture::prepare() {
    if (impl_->source == Impl::Source::Solid) return;
    SDL_Renderer* renderer = drawing();
    if (renderer == nullptr) return;
    // A software renderer blends a picture from its decoded pixels: those
    // are what a first draw needs. An opaque one is copied by SDL, uploaded.
    SDL_RendererInfo info;
    if (!impl_->opaque && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        impl_->decodedPixels();
        return;
    }
    impl_->textureFor(renderer);
}

bool Texture::holdsPixels() const {
    return impl_->holdsPixels() || !impl_->uploaded.empty() || impl_->source == Impl::Source::Solid;
}

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    std::optional<SDL_Rect> visible;
    SurfacePtr pixels = decodeFile(fullPath, &visible);  // logs when it fails
    if (!pixels) return nullptr;
    auto impl = std::make_unique<Impl>(Impl::Source::File, std::move(pixels),
                                       visible ? &*visible : nullptr);
    impl->path = fullPath;
    return RefPtr<Texture>(new Texture(std::move(impl)));
}

RefPtr<Texture> Texture::createSolid(int width, int height, Color4B colour) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logWarning("cannot make a %dx%d solid texture", width, height);
        return nullptr;
    }
    return RefPtr<Texture>(new Texture(std::make_unique<Impl>(width, height, colour)));
}

void Texture::decodeAhead(const std::string& fullPath) {
    if (fullPath.empty() || decodesAhead().count(fullPath)) return;
    // SDL_image starts its PNG reader on first use, which is not safe from two
    // threads at once; start it here, on the main thread (a second call only
    // checks that it is started).
    IMG_Init(IMG_INIT_PNG);
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    auto decode = std::make_shared<std::packaged_task<Decoded()>>([fullPath, dropped] {
        Decoded decoded = decodeQuietly(fullPath);
        if (dropped->load()) return Decoded{};  // its pixels go here, on the worker
        if (decoded.pixels) {
            // The scan for the visible part is a pass over every pixel: the
            // worker does it too.
            SDL_Surface* pixels = decoded.pixels.get();
            decoded.visible = surfaceIsOpaque(pixels) ? SDL_Rect{0, 0, pixels->w, pixels->h}
                                                      : visibleBounds(pixels);
            decoded.measured = true;
        }
        return decoded;
    });
    std::future<Decoded> result = decode->get_future();
    // Without a worker it is decoded when asked for.
    if (runOnWorker([decode] { (*decode)(); }))
        decodesAhead()[fullPath] = DecodeAhead{std::move(result), dropped};
}

void Texture::dropDecodesAhead() {
    for (auto& entry : decodesAhead()) entry.second.result.wait();
    decodesAhead().clear();
    for (std::future<Decoded>& dropped : decodesDropped()) dropped.wait();
    decodesDropped().clear();
}

void Texture::dropDecodeAhead(const std::string& fullPath) {
    auto it = decodesAhead().find(fullPath);
    if (it == decodesAhead().end()) return;
    DecodeAhead ahead = std::move(it->second);
    decodesAhead().erase(it);
    ahead.dropped->store(true);
    std::vector<std::future<Decoded>>& dropped = decodesDropped();
    dropped.push_back(std::move(ahead.result));
    // Those done give back what they hold (a large picture on a worker).
    for (auto d = dropped.begin(); d != dropped.end();) {
        if (d->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++d;
            continue;
        }
        freePixels(d->get().pixels.release());
        d = dropped.erase(d);
    }
}

Size Texture::measureText(const TextDefinition& def) {
    TextLayout layout;
    if (def.text.empty() || !layoutText(def, layout)) return Size();
    return Size(float(layout.designW), float(layout.designH));
}

RefPtr<Texture> Texture::createFromText(const TextDefinition& def) {
    Size design;
    SDL_Rect drawn{0, 0, 0, 0}, held{0, 0, 0, 0};
    SDL_Point whole{0, 0};
    SurfacePtr pixels = renderText(def, design, &drawn, &held, &whole);  // logs a missing font
    if (!pixels) return nullptr;
    auto impl = std::make_unique<Impl>(Impl::Source::Text, std::move(pixels), &drawn, &held,
                                       whole.x, whole.y);
    impl->text = def;
    impl->designSize = design;
    return RefPtr<Texture>(new Texture(std::move(impl)));
}

}  // namespace engine
