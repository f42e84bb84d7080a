/*
 * Animates tinted confetti and turning rays as child sprites of one node. Creation scatters the
 * confetti over the area, and bursts are added afterwards; once the node is entered, a scheduled
 * callback advances everything by the elapsed time. Pieces that fall below the area are given new
 * random values and start again at its top. The sprite lists hold plain pointers, so a listed
 * child must not be destroyed while the node still steps.
 */
#include "windows/Celebration.h"

#include "engine/Texture.h"

#include <cmath>

namespace {
// The palette's bright colours: yellow, mint, sky, coral, violet.
const engine::Color3B kColours[] = {
    {255, 201, 60}, {61, 220, 151}, {77, 168, 255}, {255, 107, 90}, {142, 108, 255}};
constexpr const char* kPictures[] = {"burst.png", "confetti.png"};
}  // namespace

void Celebration::keepPicturesReady() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().keepReady(picture);
}

void Celebration::letGoPictures() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().letGo(picture);
}

void Celebration::preloadPictures() {
    for (const char* picture : kPictures) engine::TextureCache::getInstance().preloadImage(picture);
}

engine::RefPtr<Celebration> Celebration::create(const engine::Rect& area, int pieces) {
    engine::RefPtr<Celebration> c = engine::makeRef<Celebration>();
    c->area_ = area;
    for (int i = 0; i < pieces; ++i) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create("confetti.png");
        // Without the picture the node is still returned, with no confetti from here on.
        if (!sprite) break;
        Piece piece;
        piece.sprite = sprite.get();
        // The 5 must match the number of colours; piece 5 is yellow again.
        sprite->setColor(kColours[i % 5]);
        c->addChild(sprite, 1);
        c->placeAtTop(piece, true);
        c->pieces_.push_back(piece);
    }
    // placeAtTop sets only the numbers and the rotation, so a step of zero time puts the sprites
    // in place before the first frame.
    c->step(0.f);
    return c;
}

void Celebration::addBurst(const engine::Point& at, float scale) {
    engine::RefPtr<engine::Sprite> rays = engine::Sprite::create("burst.png");
    if (!rays) return;
    rays->setPosition(at);
    rays->setScale(scale);
    // The rays start a little turned, as they are in every later frame: drawn
    // upright and scaled, the big burst went through the renderer's filtered
    // stretch at 3 ms, where a turned one costs a fifth of that.
    rays->setRotation(5.f);
    // A burst added after setShade takes the current opacity too.
    rays->setOpacity(shade_);
    addChild(rays, 0);
    bursts_.push_back(rays.get());
}

void Celebration::setShade(std::uint8_t opacity) {
    shade_ = opacity;
    for (engine::Sprite* rays : bursts_) rays->setOpacity(opacity);
    for (Piece& piece : pieces_) piece.sprite->setOpacity(opacity);
}

void Celebration::onEnter() {
    engine::Node::onEnter();
    schedule("celebrate", [this](float dt) { step(dt); });
}

float Celebration::next() {
    // The unsigned product wraps by design. The fixed seed gives each celebration the same
    // sequence, so adding or reordering calls changes the whole pattern.
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<float>((seed_ >> 8) & 0xFFFF) / 65535.f;
}

void Celebration::placeAtTop(Piece& piece, bool anywhere) {
    piece.x = area_.getMinX() + next() * area_.size.width;
    piece.y = anywhere ? area_.getMinY() + next() * area_.size.height : area_.getMaxY();
    // Falls 70 to 150 units a second, so an area 520 high is crossed in about 3.5 to 7.4 seconds.
    piece.speed = 70.f + next() * 80.f;
    piece.sway = 8.f + next() * 14.f;
    piece.phase = next() * 6.2832f;
    // Centred on zero: -200 to 200 degrees a second, so pieces spin either way.
    piece.spin = (next() - 0.5f) * 400.f;
    piece.sprite->setRotation(next() * 360.f);
}

void Celebration::step(float dt) {
    time_ += dt;
    for (engine::Sprite* rays : bursts_) rays->setRotation(rays->getRotation() + 18.f * dt);
    for (Piece& piece : pieces_) {
        piece.y -= piece.speed * dt;
        // Restarting before the position is set keeps the piece from being drawn below the area.
        if (piece.y < area_.getMinY()) placeAtTop(piece, false);
        // The sway is added only when drawing; piece.x stays the centre line, so no drift builds
        // up.
        piece.sprite->setPosition(piece.x + piece.sway * std::sin(time_ * 2.f + piece.phase),
                                  piece.y);
        piece.sprite->setRotation(piece.sprite->getRotation() + piece.spin * dt);
        // Each piece turns as it falls: its width shrinks and grows.
        piece.sprite->setScaleX(0.35f + 0.65f * std::fabs(std::cos(time_ * 3.f + piece.phase)));
    }
}
