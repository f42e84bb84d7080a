#include "engine/Texture.h"

#include "TextureImpl.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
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

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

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
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // null: failed, already logged
    std::set<std::string> missingNames;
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

TTF_Font* openFont(const std::string& name, int size) {
    FontCache& cache = fontCache();
    if (!cache.ttfStarted) {
        if (TTF_Init() != 0) {
            log("cannot start the font renderer: %s", TTF_GetError());
            return nullptr;
        }
        cache.ttfStarted = true;
    }
    std::string path = resolveFont(name);
    if (path.empty()) {
        if (cache.missingNames.insert(name).second) log("cannot find font: %s", name.c_str());
        return nullptr;
    }
    auto key = std::make_pair(path, size);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) log("cannot open font %s: %s", path.c_str(), TTF_GetError());
    cache.fonts[key] = font;
    return font;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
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
        std::string attempt = line.empty() ? word : line + " " + word;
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

}  // namespace

// ---- Texture::Impl ---------------------------------------------------------

Texture::Impl::Impl(SDL_Surface* s) : surface(s) {
    liveTextures().insert(this);
}

Texture::Impl::~Impl() {
    liveTextures().erase(this);
    for (auto& entry : uploaded) {
        if (entry.second) SDL_DestroyTexture(entry.second);
    }
    if (surface) SDL_FreeSurface(surface);
}

SDL_Texture* Texture::Impl::textureFor(SDL_Renderer* renderer) {
    auto it = uploaded.find(renderer);
    if (it != uploaded.end()) return it->second;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    } else if (!uploadFailed) {
        uploadFailed = true;
        log("cannot upload a %dx%d texture: %s", surface->w, surface->h, SDL_GetError());
    }
    uploaded[renderer] = t;
    return t;
}

void Texture::Impl::forgetRenderer(SDL_Renderer* renderer) {
    for (Impl* impl : liveTextures()) impl->uploaded.erase(renderer);
}

void Texture::Impl::dropAllUploads() {
    for (Impl* impl : liveTextures()) {
        for (auto& entry : impl->uploaded) {
            if (entry.second) SDL_DestroyTexture(entry.second);
        }
        impl->uploaded.clear();
        impl->uploadFailed = false;
    }
}

void TextureCache::reloadAll() {
    Texture::Impl::dropAllUploads();
}

// ---- Texture ---------------------------------------------------------------

Texture::Texture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Texture::~Texture() = default;

int Texture::pixelsWide() const {
    return impl_->surface->w;
}
int Texture::pixelsHigh() const {
    return impl_->surface->h;
}

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    bool ok = false;
    std::vector<unsigned char> bytes = FileUtils::getInstance().getFileData(fullPath, &ok);
    if (!ok || bytes.empty() || bytes.size() > INT32_MAX) {
        log("cannot read picture: %s", fullPath.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    SurfacePtr argb = toArgb(std::move(decoded));
    if (!argb) {
        log("cannot decode picture: %s (%s)", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    return RefPtr<Texture>(new Texture(std::make_unique<Impl>(argb.release())));
}

RefPtr<Texture> Texture::createSolid(int width, int height, Color4B colour) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("cannot make a %dx%d solid texture", width, height);
        return nullptr;
    }
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) {
        log("cannot make a %dx%d solid texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
    return RefPtr<Texture>(new Texture(std::make_unique<Impl>(s.release())));
}

RefPtr<Texture> Texture::createFromText(const TextDefinition& def) {
    int size = static_cast<int>(std::lround(def.fontSize));
    if (size < 1) size = 1;
    if (size > 1000) size = 1000;
    TTF_Font* font = openFont(def.fontName, size);
    if (!font) return nullptr;

    int boxW = def.box.width > 0 ? static_cast<int>(std::lround(def.box.width)) : 0;
    int boxH = def.box.height > 0 ? static_cast<int>(std::lround(def.box.height)) : 0;

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = def.text.find('\n', start);
        wrapParagraph(font, def.text.substr(start, nl == std::string::npos ? nl : nl - start), boxW,
                      lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    int lineSkip = TTF_FontLineSkip(font);
    int lineHeight = TTF_FontHeight(font);
    int textH = lineHeight + lineSkip * static_cast<int>(lines.size() - 1);
    int textW = 0;
    for (const std::string& l : lines) textW = std::max(textW, textWidth(font, l));
    int outW = std::max(1, boxW > 0 ? boxW : textW);
    int outH = std::max(1, boxH > 0 ? boxH : textH);
    if (outW > 16384 || outH > 16384) {
        log("text too large to draw (%dx%d)", outW, outH);
        return nullptr;
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));

    int y = 0;
    if (def.vAlign == TextVAlign::Center) y = (outH - textH) / 2;
    if (def.vAlign == TextVAlign::Bottom) y = outH - textH;
    const SDL_Color white{255, 255, 255, 255};
    for (const std::string& l : lines) {
        if (!l.empty()) {
            SurfacePtr rendered(TTF_RenderUTF8_Blended(font, l.c_str(), white));
            if (rendered) {
                int x = 0;
                if (def.hAlign == TextHAlign::Center) x = (outW - rendered->w) / 2;
                if (def.hAlign == TextHAlign::Right) x = outW - rendered->w;
                SDL_Rect dst{x, y, rendered->w, rendered->h};
                // Lines do not overlap, so copying (not blending) keeps the
                // glyphs' own alpha.
                SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_NONE);
                SDL_BlitSurface(rendered.get(), nullptr, out.get(), &dst);
            }
        }
        y += lineSkip;
    }
    return RefPtr<Texture>(new Texture(std::make_unique<Impl>(out.release())));
}

}  // namespace engine
