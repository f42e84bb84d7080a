/*
 * Passes music and effect requests to the one audio engine, according to the switch given with
 * each call. gameMusicSound draws a track and leaves the playing to gameRandom, which maps the
 * number to a file.
 */
#include "helpers/SoundMajordomo.h"

#include "engine/AudioEngine.h"

#include <cstdlib>

namespace {
engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}
}  // namespace

int SoundMajordomo::drawTrack() {
    const float draw = static_cast<float>(lrand48());
    // A draw of 1073741824 is half of 2^31, so it gives 0.5 * 3 = 1.5, cut to track 1.
    const int track = static_cast<int>(draw / 2147483648.0f * 3.0f);
    return track > 2 ? 2 : track;
}

void SoundMajordomo::backgroundMusic(bool on) {
    if (on) {
        audio().playBackgroundMusic("start.wma", true);
    } else {
        audio().pauseBackgroundMusic();
    }
}

void SoundMajordomo::gameRandom(int track, bool on) {
    if (!on) {
        audio().pauseBackgroundMusic();
        return;
    }
    static const char* const kTracks[] = {"game_1.mp3", "game_2.mp3", "game_3.mp3"};
    // The test must come before the table is indexed.
    if (track < 0 || track > 2) return;
    audio().playBackgroundMusic(kTracks[track], false);
}

void SoundMajordomo::gameMusicSound(bool on) {
    if (!on) {
        audio().pauseBackgroundMusic();
        return;
    }
    gameRandom(drawTrack(), on);
}

void SoundMajordomo::totalMusic(const std::string& effect, bool on) {
    if (on) audio().playEffect(effect);
}
