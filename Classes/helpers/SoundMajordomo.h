#pragma once
// The front over the audio engine through which screens start music and
// effects. It keeps no state: every call is given the player's sound switch
// and does nothing, or pauses the music, when the switch is off. Screens make
// one when they are built; any instance behaves like any other.

#include <string>

class SoundMajordomo {
  public:
    // One lrand48 draw turned into a round track 0, 1 or 2. The plain
    // single-precision formula can round up to 3 for draws close to 2^31,
    // a track that does not exist and would leave the round silent, so the
    // result is capped at 2. Exactly one draw, so the random sequence is the
    // same as without the cap.
    static int drawTrack();

    // On: "start.wma" from its start, looping. Off: pause the music.
    void backgroundMusic(bool on);
    // On: "game_1.mp3" to "game_3.mp3" for track 0 to 2, once; any other track
    // changes nothing. Off: pause the music.
    void gameRandom(int track, bool on);
    // On: a drawn track through gameRandom. Off: pause the music.
    void gameMusicSound(bool on);
    // On: the effect once. Off: nothing.
    void totalMusic(const std::string& effect, bool on);
};
