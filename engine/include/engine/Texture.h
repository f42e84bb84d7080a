#pragma once
// A picture in memory, decoded by the backend. A Texture keeps its pixels on the
// CPU side so it can be loaded and measured without a window; the renderer
// uploads it on first draw. Pixel coordinates start at the picture's top left.

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// What a text label asks the backend to draw.
struct TextDefinition {
    std::string text;                    // UTF-8
    std::string fontName = "Arial";      // a font name or a .ttf path
    float fontSize = 24.f;
    Size box;                            // 0 × 0: one line, as wide as the text
    TextHAlign hAlign = TextHAlign::Center;
    TextVAlign vAlign = TextVAlign::Top;
};

class Texture : public Ref {
public:
    // Decodes a picture file (any format SDL_image reads, decided by content).
    // Null, with one log line naming the file, when it cannot be read.
    static RefPtr<Texture> createFromFile(const std::string& fullPath);
    // Renders white text (tinted when drawn) wrapped in its box. Null, with one
    // log line, when the font cannot be found.
    static RefPtr<Texture> createFromText(const TextDefinition& def);
    // Solid colour block, used for tests and fills.
    static RefPtr<Texture> createSolid(int width, int height, Color4B colour);

    int pixelsWide() const;
    int pixelsHigh() const;
    Size contentSize() const { return Size(float(pixelsWide()), float(pixelsHigh())); }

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
    void removeAll();
    // Drops every uploaded copy of every live texture (cached pictures and
    // label text alike), so each is uploaded again on its next draw: what a
    // lost drawing context or a rebuilt renderer needs. Nodes keep their
    // textures; nothing of the scene changes.
    void reloadAll();
};

}  // namespace engine
