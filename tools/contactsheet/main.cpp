// contactsheet: lays every picture and every atlas frame of a resource folder
// on one labelled sheet.
//
//   contactsheet [--font FILE.ttf] RESOURCE_DIR OUT.png
//
// Loose pictures come first, then one section per .plist atlas with its frames
// cut out of the atlas texture as the frame table says, so a wrong table shows
// up as a wrong cut. Each cell holds the picture shrunk to fit (never enlarged)
// on a checkerboard that shows transparency, its name and its size.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// unique_ptr does not run its deleter on a null pointer, so the three wrappers can hold the result
// of a failed SDL, SDL_ttf or libxml call as it comes; a plain null test then tells whether the
// call worked.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Must stay a multiple of the 10 pixel checkerboard squares drawn in main, or the last squares
// would spill out of the box.
constexpr int kCell = 200;  // picture box
constexpr int kLabel = 34;  // two text lines under it
constexpr int kGap = 16;
constexpr int kColumns = 8;
constexpr int kHeader = 40;

// Null pixels mark an item that could not be shown. main then paints its cell red and counts a
// problem, and note carries the reason in place of the size.
struct Item {
    std::string name;
    std::string note;  // size, and for frames the place in the atlas
    SurfacePtr pixels;
};
struct Section {
    std::string title;
    std::vector<Item> items;
    bool broken = false;  // the atlas's table or texture could not be read
};

// Takes over the surface and hands back a 32-bit copy. Null passes straight through, so the result
// of IMG_Load can be given unchecked. shrink and the frame cutter step through pixels four bytes
// at a time with alpha last, so they rely on this conversion having been done first.
SurfacePtr rgba(SurfacePtr s) {
    if (!s) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

// Box-filter shrink with premultiplied alpha, so edges stay clean.
SurfacePtr shrink(const SDL_Surface& src, int w, int h) {
    SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Each output row averages the source rows from y0 up to but not including y1. Shrinking
        // 500 rows to 200, row 0 takes rows 0 and 1, and row 1 takes rows 2 to 4. The max keeps at
        // least one row in the box, so n below is never zero.
        const int y0 = y * src.h / h;
        const int y1 = std::max(y0 + 1, (y + 1) * src.h / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * src.w / w;
            const int x1 = std::max(x0 + 1, (x + 1) * src.w / w);
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const auto* row = static_cast<const std::uint8_t*>(src.pixels) + sy * src.pitch;
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = row + sx * 4;
                    // Colour is weighted by alpha so that the hidden colour of transparent pixels
                    // does not bleed into the edges.
                    const double pa = p[3] / 255.0;
                    r += p[0] * pa;
                    g += p[1] * pa;
                    b += p[2] * pa;
                    a += pa;
                }
            }
            const double n = double((y1 - y0) * (x1 - x0));
            auto* out = static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch + x * 4;
            // Dividing by the summed alpha takes the weighting out again, and a fully transparent
            // box would divide by zero. One opaque pixel with red 255 beside one transparent pixel
            // gives r = 255, a = 1, n = 2: red stays 255 and alpha becomes 128.
            out[0] = a > 0 ? std::uint8_t(r / a + 0.5) : 0;
            out[1] = a > 0 ? std::uint8_t(g / a + 0.5) : 0;
            out[2] = a > 0 ? std::uint8_t(b / a + 0.5) : 0;
            out[3] = std::uint8_t(a / n * 255.0 + 0.5);
        }
    }
    return dst;
}

// "{{x,y},{w,h}}" or "{w,h}" into numbers; false when the text is not that.
bool parseRect(const std::string& s, int& x, int& y, int& w, int& h) {
    return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) == 4;
}

// xmlNodeGetContent returns an allocated copy which the caller must free, so it is moved into a
// std::string here. No content gives an empty string.
std::string text(xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}
bool named(xmlNode* n, const char* name) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0;
}
// Line breaks and indentation between plist tags are text nodes of their own, so siblings are
// skipped until an element turns up. Null in gives null out, which lets calls be nested at the end
// of a list.
xmlNode* nextElement(xmlNode* n) {
    for (n = n ? n->next : nullptr; n && n->type != XML_ELEMENT_NODE; n = n->next) {
    }
    return n;
}
xmlNode* firstElement(xmlNode* n) {
    for (n = n ? n->children : nullptr; n && n->type != XML_ELEMENT_NODE; n = n->next) {
    }
    return n;
}
// The value that follows <key>name</key> in a plist dict, or null.
xmlNode* dictValue(xmlNode* dict, const char* key) {
    // Keys and values alternate among the dict's child elements, so each round moves on by two.
    // Looking only at the key places keeps a value from being taken for a key. A last key without
    // a value yields null.
    for (xmlNode* k = firstElement(dict); k; k = nextElement(nextElement(k))) {
        if (named(k, "key") && text(k) == key) return nextElement(k);
    }
    return nullptr;
}

// Turns one atlas into a section. If the table or texture cannot be read, the section comes back
// broken, without items and with the reason in its title; a single bad frame costs only that
// frame's picture.
Section atlasSection(const fs::path& plist) {
    Section section{plist.filename().string(), {}, false};
    const std::string path = plist.string();
    // Network access is off, and libxml prints no messages of its own; a failed parse shows only
    // as a null document.
    DocPtr doc(xmlReadFile(path.c_str(), nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
    // Failure travels down as null: no document gives no root, no top element and no frames, so
    // the one test on frames below covers an unreadable file as well as a missing table.
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNode* top = firstElement(root);
    xmlNode* frames = named(top, "dict") ? dictValue(top, "frames") : nullptr;
    xmlNode* meta = named(top, "dict") ? dictValue(top, "metadata") : nullptr;
    if (!named(frames, "dict")) {
        section.title += "  (cannot read its frame table)";
        section.broken = true;
        return section;
    }
    // Without a name in the metadata, hero.plist is paired with hero.png. Either name is looked up
    // in the plist's own folder.
    std::string textureName = plist.stem().string() + ".png";
    if (xmlNode* t = meta ? dictValue(meta, "textureFileName") : nullptr) textureName = text(t);
    SurfacePtr texture =
        rgba(SurfacePtr(IMG_Load((plist.parent_path() / textureName).string().c_str())));
    if (!texture) {
        section.title += "  (texture " + textureName + " missing)";
        section.broken = true;
        return section;
    }
    section.title += "  (" + textureName + ", " + std::to_string(texture->w) + " x " +
                     std::to_string(texture->h) + ")";
    for (xmlNode* k = firstElement(frames); k; k = nextElement(nextElement(k))) {
        xmlNode* v = nextElement(k);
        if (!named(k, "key") || !named(v, "dict")) break;
        Item item{text(k), "", nullptr};
        int x = 0, y = 0, w = 0, h = 0;
        xmlNode* f = dictValue(v, "frame");
        xmlNode* rot = dictValue(v, "rotated");
        // A plist boolean is an element called true or false with no text, so the tag name is what
        // counts. A missing entry reads as not rotated.
        const bool rotated = named(rot, "true");
        // parseRect must come before the size tests, since w and h mean something only once all
        // four numbers were read.
        if (!f || !parseRect(text(f), x, y, w, h) || w <= 0 || h <= 0) {
            item.note = "bad frame entry";
        } else {
            // w and h are the upright size, and a rotated frame covers h by w in the texture.
            // {{10,20},{30,50}} rotated takes columns 10 to 59 and rows 20 to 49.
            const int tw = rotated ? h : w;
            const int th = rotated ? w : h;
            // The copy loop below does no bounds checks, so every texture pixel it will read must
            // be proved inside here.
            if (x < 0 || y < 0 || x + tw > texture->w || y + th > texture->h) {
                item.note = "frame outside the texture";
            } else {
                SurfacePtr cut(
                    SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
                for (int cy = 0; cut && cy < h; ++cy) {
                    for (int cx = 0; cx < w; ++cx) {
                        // A rotated frame is stored turned 90 degrees clockwise.
                        const int sx = rotated ? x + (h - 1 - cy) : x + cx;
                        // With the frame {{10,20},{30,50}} rotated, the upright top left pixel
                        // comes from 59,20 and the top right one from 59,49: the upright top row
                        // runs down the right edge of the stored block.
                        const int sy = rotated ? y + cx : y + cy;
                        const auto* p = static_cast<const std::uint8_t*>(texture->pixels) +
                                        sy * texture->pitch + sx * 4;
                        auto* q =
                            static_cast<std::uint8_t*>(cut->pixels) + cy * cut->pitch + cx * 4;
                        // The four bytes are copied raw rather than blitted, so alpha arrives
                        // unchanged and nothing is blended.
                        std::copy(p, p + 4, q);
                    }
                }
                item.pixels = std::move(cut);
                item.note = std::to_string(w) + " x " + std::to_string(h) + " at " +
                            std::to_string(x) + "," + std::to_string(y) +
                            (rotated ? " rotated" : "");
            }
        }
        // Bad entries are added too, so they show up on the sheet as red cells.
        section.items.push_back(std::move(item));
    }
    return section;
}

void fill(SDL_Surface& s, int x, int y, int w, int h, std::uint8_t r, std::uint8_t g,
          std::uint8_t b) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(&s, &rect, SDL_MapRGBA(s.format, r, g, b, 255));
}

void drawText(SDL_Surface& sheet, TTF_Font* font, const std::string& s, int x, int y, int maxWidth,
              SDL_Color colour) {
    if (!font || s.empty()) return;
    SurfacePtr t(TTF_RenderUTF8_Blended(font, s.c_str(), colour));
    if (!t) return;
    // Text wider than maxWidth loses its right end instead of being scaled; narrower text is
    // centred. A 120 pixel label in a 200 pixel cell starts 40 pixels in.
    SDL_Rect src{0, 0, std::min(t->w, maxWidth), t->h};
    SDL_Rect dst{x + (maxWidth - src.w) / 2, y, src.w, src.h};
    SDL_BlitSurface(t.get(), &src, &sheet, &dst);
}

}  // namespace

constexpr const char* kUsage =
    "usage: contactsheet [--font FILE.ttf] RESOURCE_DIR OUT.png\n"
    "Lays every picture and every atlas frame of RESOURCE_DIR on one labelled sheet\n"
    "(scripts/contact-sheet runs it on the built resources).\n";

int main(int argc, char** argv) {
    std::string fontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--font" && i + 1 < argc) {
            fontPath = argv[++i];
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path dir = args[0];
    std::error_code ec;
    // The error_code overload reports a missing or unreachable path as false instead of throwing.
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "contactsheet: %s is not a folder\n", dir.string().c_str());
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "contactsheet: %s\n", TTF_GetError());
        return 1;
    }
    // Both sizes come from the same file, so one warning is enough. Without a font the run goes
    // on, because drawText returns early on null.
    FontPtr font(TTF_OpenFont(fontPath.c_str(), 14));
    FontPtr bold(TTF_OpenFont(fontPath.c_str(), 22));
    if (!font)
        std::fprintf(stderr, "contactsheet: %s: no font, the sheet has no labels\n",
                     fontPath.c_str());

    std::vector<fs::path> pngs, plists;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".plist") plists.push_back(e.path());
        if (ext == ".png" || ext == ".PNG") pngs.push_back(e.path());
    }
    // Directory iteration has no set order; sorting makes the sheet come out the same from run to
    // run.
    std::sort(pngs.begin(), pngs.end());
    std::sort(plists.begin(), plists.end());

    std::vector<Section> sections;
    Section loose{"Pictures", {}, false};
    for (const auto& p : pngs) {
        // The pairing goes by file name alone: hero.png is left out of the loose pictures when
        // hero.plist lies beside it, whatever texture that plist names.
        fs::path plist = p;
        plist.replace_extension(".plist");
        if (std::find(plists.begin(), plists.end(), plist) != plists.end())
            continue;  // an atlas texture
        SurfacePtr s = rgba(SurfacePtr(IMG_Load(p.string().c_str())));
        // Braced initialisers run left to right, so the note reads the size from s before s is
        // moved into the item. The order of the fields in Item matters here.
        Item item{p.filename().string(),
                  s ? std::to_string(s->w) + " x " + std::to_string(s->h) : "cannot read",
                  std::move(s)};
        loose.items.push_back(std::move(item));
    }
    sections.push_back(std::move(loose));
    for (const auto& p : plists) sections.push_back(atlasSection(p));

    const int cellW = kCell + kGap;
    const int cellH = kCell + kLabel + kGap;
    // This sum must match the way y advances in the drawing loop below, or sections would run off
    // the sheet. Rows are rounded up: 9 items make 2 rows, so that section takes 40 + 2 * 250 + 16
    // = 556 pixels.
    int height = kGap;
    for (const auto& s : sections) {
        const int rows = (int(s.items.size()) + kColumns - 1) / kColumns;
        height += kHeader + rows * cellH + kGap;
    }
    const int width = kGap + kColumns * cellW;
    SurfacePtr sheet(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!sheet) {
        std::fprintf(stderr, "contactsheet: %s\n", SDL_GetError());
        return 1;
    }
    fill(*sheet, 0, 0, width, height, 236, 238, 244);

    int y = kGap;
    int problems = 0;
    for (const auto& s : sections) {
        if (s.broken) ++problems;
        fill(*sheet, 0, y, width, kHeader - 6, s.broken ? 255 : 27, s.broken ? 107 : 35,
             s.broken ? 90 : 64);
        drawText(*sheet, bold.get(), s.title + "  -  " + std::to_string(s.items.size()), kGap,
                 y + 6, width - 2 * kGap, SDL_Color{255, 244, 220, 255});
        y += kHeader;
        for (size_t i = 0; i < s.items.size(); ++i) {
            const Item& item = s.items[i];
            // The remainder picks the column and the quotient the row, so the item with index 9
            // lands in column 1 of row 1.
            const int cx = kGap + int(i % kColumns) * cellW;
            const int cy = y + int(i / kColumns) * cellH;
            for (int ty = 0; ty < kCell; ty += 10) {
                for (int tx = 0; tx < kCell; tx += 10) {
                    const bool dark = ((tx / 10) + (ty / 10)) % 2 != 0;
                    fill(*sheet, cx + tx, cy + ty, 10, 10, dark ? 190 : 215, dark ? 192 : 217,
                         dark ? 200 : 224);
                }
            }
            if (item.pixels) {
                // The tighter side decides, and the 1.0 stops small pictures from being enlarged.
                // A 400 x 100 picture gets scale 0.5 and is shown at 200 x 50.
                const double scale = std::min(
                    1.0, std::min(double(kCell) / item.pixels->w, double(kCell) / item.pixels->h));
                // Very thin pictures would round down to nothing: 1000 x 1 gets scale 0.2 and a
                // height of 0, which the max lifts to 1.
                const int w = std::max(1, int(item.pixels->w * scale + 0.5));
                const int h = std::max(1, int(item.pixels->h * scale + 0.5));
                SurfacePtr small = scale < 1.0 ? shrink(*item.pixels, w, h) : nullptr;
                // shown only borrows its surface, from small or from the item, so small has to
                // live until the blit is done.
                SDL_Surface* shown = small ? small.get() : item.pixels.get();
                // Blending lets the checkerboard show through transparent parts instead of being
                // overwritten by them.
                SDL_SetSurfaceBlendMode(shown, SDL_BLENDMODE_BLEND);
                SDL_Rect dst{cx + (kCell - w) / 2, cy + (kCell - h) / 2, w, h};
                SDL_BlitSurface(shown, nullptr, sheet.get(), &dst);
            } else {
                fill(*sheet, cx, cy, kCell, kCell, 255, 107, 90);
                ++problems;
            }
            drawText(*sheet, font.get(), item.name, cx, cy + kCell + 2, kCell,
                     SDL_Color{26, 26, 46, 255});
            drawText(*sheet, font.get(), item.note, cx, cy + kCell + 18, kCell,
                     SDL_Color{90, 94, 112, 255});
        }
        y += (int(s.items.size()) + kColumns - 1) / kColumns * cellH + kGap;
    }
    if (IMG_SavePNG(sheet.get(), args[1].c_str()) != 0) {
        std::fprintf(stderr, "contactsheet: %s: %s\n", args[1].c_str(), IMG_GetError());
        return 1;
    }
    std::printf("contactsheet: %s: %zu sections, %d problem(s)\n", args[1].c_str(), sections.size(),
                problems);
    // The fonts must be closed before TTF_Quit. Left to their destructors they would be closed
    // after it, when main returns.
    font.reset();
    bold.reset();
    TTF_Quit();
    // The sheet has been written by now even if there were problems; the exit status lets a script
    // notice them.
    return problems == 0 ? 0 : 1;
}
