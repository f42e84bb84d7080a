#pragma once
// What celebrates a passed level or season behind a window's buttons: slowly
// turning rays ("burst.png") at chosen points and confetti ("confetti.png",
// tinted) drifting down over an area. It only draws: it takes no touch and
// changes no state of the round. Its motion runs on its own frame schedule and
// its own number sequence, so the game's random draws stay as they were.

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <vector>

class Celebration : public engine::Node {
  public:
    // Confetti over `area` (design units); `pieces` of them. A piece sways up to
    // 22 units to either side of the area and reaches 11 past its top, so an
    // area 48 inside the screen's sides keeps the confetti 8 clear of them.
    static engine::RefPtr<Celebration> create(const engine::Rect& area, int pieces = 26);
    // Its pictures kept decoded and uploaded (TextureCache::keepReady) by a
    // screen that may celebrate at any moment, until it lets them go; or
    // decoded ahead on worker threads for one that soon will.
    static void keepPicturesReady();
    static void letGoPictures();
    static void preloadPictures();
    // Rays centred on `at`, `scale` times the picture's 400 units across.
    void addBurst(const engine::Point& at, float scale);
    // Opacity of everything drawn, for a celebration that fades with its picture.
    void setShade(std::uint8_t opacity);

    void onEnter() override;
    // One frame of motion; `dt` in seconds.
    void step(float dt);

    Celebration() = default;

  private:
    struct Piece {
        engine::Sprite* sprite = nullptr;
        float x = 0, y = 0, speed = 0, sway = 0, phase = 0, spin = 0;
    };
    float next();  // 0..1 from the celebration's own sequence
    void placeAtTop(Piece& piece, bool anywhere);

    engine::Rect area_;
    std::vector<Piece> pieces_;
    std::vector<engine::Sprite*> bursts_;
    std::uint32_t seed_ = 12345u;
    std::uint8_t shade_ = 255;
    float time_ = 0.f;
};
