#pragma once
// The logo scene, the first scene of the game. Its timeline counts frames, not
// seconds: t = frames since the layer entered / 30. At t > 0.4 the white box
// starts to grow over the screen, at t > 1 the last figure shows, and at t > 3
// (frame 91) the main menu is asked for once, through the Director's fade.

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class LOGO : public engine::Layer {
  public:
    // A new scene holding one new LOGO layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<LOGO> create();
    // Starts decoding the logo's atlas picture in the background, so that it
    // is ready, or nearly, when the scene is built after the launch's other
    // work (the profile, the word tables).
    static void preloadPictures();

    bool init() override;
    // Starts the timeline: delAnima1 runs every frame from the next one.
    void onEnter() override;

    // One step of the timeline; the frame counter goes up first.
    void delAnima1(float dt);
    // Timeline time: frame counter / 30.
    float getTime() const;

  private:
    engine::Sprite* white_ = nullptr;        // "bWhite_1.png", scaled by the timeline
    engine::Sprite* firstFigure_ = nullptr;  // "pAnime_1.png", runs the figure animation
    engine::Sprite* lastFigure_ = nullptr;   // "pAnime_7.png", hidden until t > 1
    int frameCount_ = 0;
    float startTime_ = 0.f;  // the timeline time when the layer was built
    bool scaleStarted_ = false;
    bool handedOver_ = false;  // the main menu has been asked for
};
