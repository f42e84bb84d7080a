// atlaspack: packs frame pictures into one atlas picture and writes the .plist
// frame table beside it.
//
//   atlaspack [--max-size N] [--padding N] [--trim] [--any-width] OUT.plist FRAME.png...
//
// Each frame is named after its file name without the folder, letter for letter
// ("cmbDigit0.PNG" stays "cmbDigit0.PNG"). The texture is OUT.plist with ".plist"
// replaced by ".png". Frames are packed tallest first (by name among equals) on a
// skyline, with a power-of-two width and a tight height (a multiple of 4), the
// width that gives the smallest texture winning; the same inputs always give the
// same bytes. Frames are not rotated, and padded by 2 px so that filtering never
// picks up a neighbour. With --trim, each frame's fully transparent margins are
// cut off and the plist keeps its source size and the offset of what is left
// (centre to centre, y up), so the frame draws exactly as before; with
// --any-width the width may be any multiple of 4, not only a power of two.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Frame {
    std::string name;
    SurfacePtr pixels;
    int x = 0;
    int y = 0;
    int sourceW = 0;  // the picture's size before trimming
    int sourceH = 0;
    int left = 0;  // the trimmed part's place in the picture
    int top = 0;
    int w() const { return pixels->w; }
    int h() const { return pixels->h; }
};

// Cuts the fully transparent margins off an ABGR8888 frame; a frame with no
// visible pixel keeps one pixel.
void trim(Frame& f) {
    const SDL_Surface* s = f.pixels.get();
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) +
                                                          std::size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & s->format->Amask) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) minX = maxX = minY = maxY = 0;
    if (minX == 0 && minY == 0 && maxX == s->w - 1 && maxY == s->h - 1) return;
    const int w = maxX - minX + 1, h = maxY - minY + 1;
    SurfacePtr part(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!part) return;  // keeps the whole frame
    SDL_Rect from{minX, minY, w, h};
    SDL_SetSurfaceBlendMode(f.pixels.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(f.pixels.get(), &from, part.get(), nullptr);
    f.pixels = std::move(part);
    f.left = minX;
    f.top = minY;
}

// A half-pixel number as the plist writes it: "3", "-1.5".
std::string halves(int twice) {
    std::string out = std::to_string(twice / 2);
    if (twice % 2 != 0) out = (twice < 0 && twice / 2 == 0 ? "-" : "") + out + ".5";
    return out;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Skyline packing: each frame, in packing order, goes where its top edge ends
// lowest (leftmost among equals), so short frames fill the gaps beside tall ones.
// Returns the height used, or -1 when a frame does not fit the width.
int skylinePack(std::vector<Frame>& frames, int width, int padding) {
    struct Segment {
        int x, y, w;
    };
    std::vector<Segment> sky{{padding, padding, width - 2 * padding}};
    int used = 0;
    for (auto& f : frames) {
        const int fw = f.w() + padding;  // the padding to the right and below belongs to the frame
        const int fh = f.h() + padding;
        int bestTop = -1;
        int bestX = 0;
        int bestY = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            if (x + f.w() > width - padding) break;
            int y = 0;
            int covered = 0;
            for (size_t j = i; j < sky.size() && covered < f.w(); ++j) {
                y = std::max(y, sky[j].y);
                covered = sky[j].x + sky[j].w - x;
            }
            if (covered < f.w()) break;
            if (bestTop < 0 || y + fh < bestTop) {
                bestTop = y + fh;
                bestX = x;
                bestY = y;
            }
        }
        if (bestTop < 0) return -1;
        f.x = bestX;
        f.y = bestY;
        used = std::max(used, bestTop);
        // Raise the skyline over [bestX, bestX + fw).
        std::vector<Segment> next;
        for (const auto& s : sky) {
            const int end = s.x + s.w;
            if (end <= bestX || s.x >= bestX + fw) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
            if (end > bestX + fw) next.push_back({bestX + fw, s.y, end - (bestX + fw)});
        }
        next.push_back({bestX, bestTop, fw});
        std::sort(next.begin(), next.end(),
                  [](const Segment& a, const Segment& b) { return a.x < b.x; });
        sky.clear();
        for (const auto& s : next) {
            if (!sky.empty() && sky.back().y == s.y && sky.back().x + sky.back().w == s.x) {
                sky.back().w += s.w;
            } else {
                sky.push_back(s);
            }
        }
    }
    return used;
}

bool writePlist(const std::string& path, const std::string& textureName, int width, int height,
                const std::vector<Frame>& byName) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& f : byName) {
        const std::string w = std::to_string(f.w());
        const std::string h = std::to_string(f.h());
        // Centre of the trimmed part from the centre of the picture, y up.
        const std::string offX = halves(2 * f.left + f.w() - f.sourceW);
        const std::string offY = halves(f.sourceH - 2 * f.top - f.h());
        out << "        <key>" << xmlEscape(f.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << ',' << f.y << "},{"
            << w << ',' << h << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{" << offX << ',' << offY
            << "}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{" << f.left << ','
            << f.top << "},{" << w << ',' << h << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << f.sourceW << ','
            << f.sourceH << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>size</key>\n        <string>{" << width << ',' << height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureName)
        << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return bool(out);
}

constexpr const char* kUsage =
    "usage: atlaspack [--max-size N] [--padding N] [--trim] [--any-width] OUT.plist FRAME.png...\n"
    "Packs the frame pictures into OUT.png (beside OUT.plist) and writes the frame table\n"
    "OUT.plist; the build runs it for every atlas. --max-size caps the texture's sides\n"
    "(2048), --padding sets the pixels between frames (2), --trim cuts each frame's\n"
    "transparent border (its offset and source size keep its place), --any-width lets\n"
    "the texture's width be any multiple of 4 rather than a power of two.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int maxSize = 2048;
    int padding = 2;
    bool trimming = false;
    bool anyWidth = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((a == "--max-size" || a == "--padding") && i + 1 < argc) {
            const int v = std::atoi(argv[++i]);
            if (v < 0 || v > 16384) return usage();
            (a == "--max-size" ? maxSize : padding) = v;
        } else if (a == "--trim") {
            trimming = true;
        } else if (a == "--any-width") {
            anyWidth = true;
        } else {
            args.push_back(a);
        }
    }
    if (args.size() < 2) return usage();
    const std::string plistPath = args[0];
    const std::string suffix = ".plist";
    if (plistPath.size() <= suffix.size() ||
        plistPath.compare(plistPath.size() - suffix.size(), suffix.size(), suffix) != 0) {
        std::fprintf(stderr, "atlaspack: %s: the output must end in .plist\n", plistPath.c_str());
        return 2;
    }
    const std::string pngPath = plistPath.substr(0, plistPath.size() - suffix.size()) + ".png";

    std::vector<Frame> frames;
    for (size_t i = 1; i < args.size(); ++i) {
        SurfacePtr loaded(IMG_Load(args[i].c_str()));
        if (!loaded) {
            std::fprintf(stderr, "atlaspack: %s: cannot read picture: %s\n", args[i].c_str(),
                         IMG_GetError());
            return 1;
        }
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
        if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
            std::fprintf(stderr, "atlaspack: %s: empty or unconvertible picture\n",
                         args[i].c_str());
            return 1;
        }
        Frame f{baseName(args[i]), std::move(rgba)};
        f.sourceW = f.w();
        f.sourceH = f.h();
        if (trimming) trim(f);
        frames.push_back(std::move(f));
    }
    std::sort(frames.begin(), frames.end(),
              [](const Frame& a, const Frame& b) { return a.name < b.name; });
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].name == frames[i - 1].name) {
            std::fprintf(stderr, "atlaspack: frame %s given twice\n", frames[i].name.c_str());
            return 1;
        }
    }

    // Packing order: tallest first, names break ties. The plist lists frames by name.
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].h() > frames[b].h(); });
    std::vector<Frame> packing;
    packing.reserve(frames.size());
    for (size_t i : order) packing.push_back(std::move(frames[i]));

    int bestW = 0;
    int bestH = 0;
    for (int width = 16; width <= maxSize; width = anyWidth ? width + 4 : width * 2) {
        const int used = skylinePack(packing, width, padding);
        if (used < 0 || used > maxSize) continue;
        const int height = (used + 3) / 4 * 4;
        const long area = long(width) * height;
        if (bestW == 0 || area < long(bestW) * bestH ||
            (area == long(bestW) * bestH && std::max(width, height) < std::max(bestW, bestH))) {
            bestW = width;
            bestH = height;
        }
    }
    if (bestW == 0) {
        std::fprintf(stderr, "atlaspack: %s: the frames do not fit in %d x %d\n", plistPath.c_str(),
                     maxSize, maxSize);
        return 1;
    }
    skylinePack(packing, bestW, padding);

    SurfacePtr atlas(SDL_CreateRGBSurfaceWithFormat(0, bestW, bestH, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!atlas) {
        std::fprintf(stderr, "atlaspack: cannot make a %d x %d picture: %s\n", bestW, bestH,
                     SDL_GetError());
        return 1;
    }
    SDL_FillRect(atlas.get(), nullptr, 0);
    for (auto& f : packing) {
        SDL_SetSurfaceBlendMode(f.pixels.get(), SDL_BLENDMODE_NONE);
        SDL_Rect dst{f.x, f.y, f.w(), f.h()};
        if (SDL_BlitSurface(f.pixels.get(), nullptr, atlas.get(), &dst) != 0) {
            std::fprintf(stderr, "atlaspack: %s: %s\n", f.name.c_str(), SDL_GetError());
            return 1;
        }
    }
    if (IMG_SavePNG(atlas.get(), pngPath.c_str()) != 0) {
        std::fprintf(stderr, "atlaspack: %s: cannot write: %s\n", pngPath.c_str(), IMG_GetError());
        return 1;
    }
    std::sort(packing.begin(), packing.end(),
              [](const Frame& a, const Frame& b) { return a.name < b.name; });
    if (!writePlist(plistPath, baseName(pngPath), bestW, bestH, packing)) {
        std::fprintf(stderr, "atlaspack: %s: cannot write\n", plistPath.c_str());
        return 1;
    }
    return 0;
}
