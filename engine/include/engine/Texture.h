#pragma once
// A picture, decoded by the backend. A Texture can be loaded and measured
// without a window; its pixels are kept in one copy: on the CPU side until a
// renderer uploads them (at once when a renderer runs, else on first draw),
// then only in the renderer. A renderer that needs them again makes them
// anew from the file, the text or the colour. Pixel coordinates start at the
// picture's top left.

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <memory>
#include <set>
#include <string>

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// What a text label asks the backend to draw.
struct TextDefinition {
    std::string text;                // UTF-8
    std::string fontName = "Arial";  // a font name or a .ttf path
    float fontSize = 24.f;
    Size box;  // 0 × 0: one line, as wide as the text
    TextHAlign hAlign = TextHAlign::Center;
    TextVAlign vAlign = TextVAlign::Top;
    // The glyphs' colour, drawn into the pixels, so the text needs no colour
    // modulation when it is drawn (the software blitter's slow path).
    Color3B colour;
    // Output pixels per design unit: the text is laid out at fontSize but drawn
    // this many times larger, so it stays sharp on a large or HiDPI output.
    float scale = 1.f;
    // A ring of this many design units in outlineColour drawn under the
    // glyphs (0: none), so the text reads over pictures of its own colour.
    // It widens and heightens the text by twice its width.
    float outline = 0.f;
    Color3B outlineColour{26, 26, 46};
};

class Texture : public Ref {
  public:
    // Decodes a picture file (any format SDL_image reads, decided by content).
    // Null, with one log line naming the file, when it cannot be read.
    static RefPtr<Texture> createFromFile(const std::string& fullPath);
    // Starts decoding the picture file on a worker thread, so that the
    // createFromFile that asks for it later takes the pixels (or the failure,
    // logged then, as createFromFile logs it) instead of decoding them itself.
    // A picture that takes long to decode can so be decoded while the main
    // thread does other work. Called and consumed on the main thread only.
    static void decodeAhead(const std::string& fullPath);
    // Waits for and drops every decode started ahead that nothing took.
    static void dropDecodesAhead();
    // Drops one picture's decode started ahead, without waiting: one still
    // running finishes on its worker thread and gives its pixels back there.
    static void dropDecodeAhead(const std::string& fullPath);
    // Renders text in the definition's colour wrapped in its box, at the
    // definition's scale. Null, with one log line, when the font cannot be found.
    static RefPtr<Texture> createFromText(const TextDefinition& def);
    // The design size createFromText would give the text, measured without
    // drawing it; 0 x 0 for no text or when the font cannot be found.
    static Size measureText(const TextDefinition& def);
    // Solid colour block, used for tests and fills.
    static RefPtr<Texture> createSolid(int width, int height, Color4B colour);

    int pixelsWide() const;
    int pixelsHigh() const;
    Size contentSize() const { return Size(float(pixelsWide()), float(pixelsHigh())); }
    // The size in design units: the pixel size, except for text drawn at a
    // scale, whose layout size it is.
    Size designSize() const;
    // No pixel is see-through: drawn at full opacity, the picture replaces
    // what lies under it, without blending.
    bool isOpaque() const;
    // Gives back the pixels (the decoded and the uploaded copies) of a picture
    // that only closed windows still hold; a later draw makes them anew from
    // the source, as after reloadAll.
    void releasePixels();
    // False once releasePixels gave the pixels back, until a draw makes them
    // again.
    bool holdsPixels() const;
    // Does now what the picture's first draw would: makes its pixels again
    // when they were given back (taking a decode started ahead) and uploads
    // them to the renderer that drew the last frame, so a window about to
    // open costs its frame no upload.
    void prepare();

    struct Impl;  // backend data (surface, uploaded texture)
    Impl& impl() const { return *impl_; }

    ~Texture() override;

  private:
    explicit Texture(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Shared cache: one Texture per full path.
class TextureCache {
  public:
    static TextureCache& getInstance();
    RefPtr<Texture> addImage(const std::string& fileName);  // resolved through FileUtils
    // Starts decoding a picture that addImage will be asked for soon, on a
    // worker thread (Texture::decodeAhead); nothing when it is held with its
    // pixels or cannot be found (addImage logs that when it is asked). One
    // held without them (a closed window gave them back) takes the decoded
    // pixels at its next draw.
    void preloadImage(const std::string& fileName);
    // Drops a decode that preloadImage started and nothing took.
    void dropPreload(const std::string& fileName);
    // Keeps a picture ready to draw, decoded and uploaded, until as many
    // letGo calls (the last drops it when nothing else holds it): a window
    // that shows it gives nothing back as it closes.
    // For a window that opens again and again over a screen that lives on
    // (the pause over the round), which then costs its frame no decode and
    // no upload. A decode started ahead is taken; false when the picture
    // cannot be had (logged as addImage logs it).
    bool keepReady(const std::string& fileName);
    void letGo(const std::string& fileName);
    // The pictures kept ready, for the Director's release of closed windows.
    void addKeptReady(std::set<const Texture*>& pictures) const;
    void removeAll();
    // Drops the pictures nothing but the cache holds (their memory goes with
    // them; asking for one again decodes it anew). The Director calls it after
    // each change of scene, so the screens left behind give their pictures back.
    void removeUnusedTextures();
    // The same for the pictures among `only`; true when one was dropped.
    bool removeUnusedTextures(const std::set<const Texture*>& only);
    // Drops every uploaded copy of every live texture (cached pictures and
    // label text alike); on its next draw each is made again from its source
    // (the file read again, the text rendered again) and uploaded: what a
    // lost drawing context or a rebuilt renderer needs. Nodes keep their
    // textures; nothing of the scene changes.
    void reloadAll();
};

}  // namespace engine
