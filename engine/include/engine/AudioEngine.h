#pragma once
// Background music and sound effects over SDL_mixer. Every file is opened
// through SDL_mixer's stream loaders, so the content decides the format: an OGG
// stream named "game_1.mp3" plays. A missing or undecodable file gives one log
// line and silence. Without a device the game runs silent, said once; the
// device is tried again only when a new one is reported (or, when SDL's audio
// cannot start at all, every few seconds). Every request is also reported to an observer, so tests
// can read what the game asked for even with the dummy audio driver.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AudioCall {
    PlayMusic,  // file, loop
    PauseMusic,
    ResumeMusic,
    RewindMusic,
    StopMusic,
    PlayEffect,  // file
    End,
};

struct AudioEvent {
    AudioCall call;
    std::string file;   // PlayMusic, PlayEffect
    bool loop = false;  // PlayMusic
    bool ok = true;     // the file was found and decoded
};

class AudioEngine {
  public:
    static AudioEngine& getInstance();

    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void playEffect(const std::string& file);
    // Decodes the effect now (as its first playEffect would), so that playing
    // it later costs no decode in the middle of play. Plays nothing and asks
    // nothing of the observer.
    void preloadEffect(const std::string& file);
    // Closes the mixer and frees every loaded sound; later calls reopen it.
    void end();
    // The system reports a new output device (SDL_AUDIODEVICEADDED): after a
    // failed open, the next request tries the device again.
    void deviceAdded();

    void setObserver(std::function<void(const AudioEvent&)> observer);
    // The requests since start or since clearRecentEvents (a bounded window,
    // oldest first), for the script driver's `expect audio` and for tests.
    std::vector<AudioEvent> recentEvents() const;
    void clearRecentEvents();

  private:
    AudioEngine() = default;
};

}  // namespace engine
