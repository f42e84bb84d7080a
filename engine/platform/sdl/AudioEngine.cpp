#include "engine/AudioEngine.h"

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <deque>
#include <map>
#include <set>

namespace engine {
namespace {

constexpr std::size_t kHistoryEvents = 1000;

struct AudioState {
    bool opened = false;
    bool subsystemUp = false;  // SDL's audio is started, and reports devices that come
    bool failed = false;       // the last try to open the device failed
    bool deviceAdded = false;  // a device came since that try
    double lastTry = 0.0;      // engine clock, seconds
    bool silentSaid = false;
    Mix_Music* music = nullptr;
    std::map<std::string, Mix_Chunk*> effects;  // by resolved path
    std::set<std::string> reported;             // files whose failure was logged
    std::function<void(const AudioEvent&)> observer;
    std::deque<AudioEvent> history;
};

// How often opening is tried again when SDL's audio cannot even start, and so
// cannot say that a device has come.
constexpr double kRetrySeconds = 5.0;

AudioState& audio() {
    static AudioState state;
    return state;
}

void report(AudioCall call, const std::string& file = {}, bool loop = false, bool ok = true) {
    AudioState& s = audio();
    AudioEvent event{call, file, loop, ok};
    s.history.push_back(event);
    if (s.history.size() > kHistoryEvents) s.history.pop_front();
    if (s.observer) s.observer(event);
}

bool runSilent(const char* why) {
    AudioState& s = audio();
    s.failed = true;
    if (!s.silentSaid) logWarning("cannot open the audio device (%s): the game runs silent", why);
    s.silentSaid = true;
    return false;
}

// Opens the device on first use; SDL_AUDIODRIVER=dummy gives a silent one.
// After a failure a sound request does not try again: each try costs time
// (some 100 ms) and the sound library's lines on standard error. It tries
// again once SDL reports a new device, or, when SDL's audio could not start,
// at most every few seconds.
bool openMixer() {
    AudioState& s = audio();
    if (s.opened) return true;
    const double now = Clock::getInstance().now();
    if (s.failed && !s.deviceAdded && (s.subsystemUp || now - s.lastTry < kRetrySeconds))
        return false;
    s.deviceAdded = false;
    s.lastTry = now;
    if (!s.subsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return runSilent(SDL_GetError());
        s.subsystemUp = true;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // SDL's audio stays started, so that it reports a device that comes.
        const std::string why = Mix_GetError();
        Mix_Quit();
        return runSilent(why.c_str());
    }
    Mix_AllocateChannels(16);  // room for a burst of button and sorting sounds
    if (s.failed) logDebug("the audio device is open: sound is back");
    s.failed = false;
    s.opened = true;
    return true;
}

void logOnce(const std::string& file, const char* what) {
    if (audio().reported.insert(file).second) logWarning("%s: %s", what, file.c_str());
}

// The path, or empty with one log line naming the file.
std::string resolve(const std::string& file) {
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty() || !FileUtils::getInstance().isFileExist(full)) {
        logOnce(file, "cannot find sound");
        return {};
    }
    return full;
}

void freeMusic() {
    AudioState& s = audio();
    if (s.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(s.music);
        s.music = nullptr;
    }
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioState& s = audio();
    std::string full = resolve(file);
    bool ok = false;
    if (!full.empty() && openMixer()) {
        freeMusic();
        // The stream loader tells the format from the bytes, not the name.
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        s.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!s.music) {
            logOnce(file, "cannot decode music");
        } else if (Mix_PlayMusic(s.music, loop ? -1 : 1) != 0) {
            logOnce(file, "cannot play music");
        } else {
            ok = true;
        }
    }
    report(AudioCall::PlayMusic, file, loop, ok);
}

void AudioEngine::pauseBackgroundMusic() {
    if (audio().opened) Mix_PauseMusic();
    report(AudioCall::PauseMusic);
}

void AudioEngine::resumeBackgroundMusic() {
    if (audio().opened) Mix_ResumeMusic();
    report(AudioCall::ResumeMusic);
}

void AudioEngine::rewindBackgroundMusic() {
    if (audio().opened && audio().music) Mix_RewindMusic();
    report(AudioCall::RewindMusic);
}

void AudioEngine::stopBackgroundMusic() {
    if (audio().opened) freeMusic();
    report(AudioCall::StopMusic);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return audio().opened && audio().music && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

namespace {

// The decoded effect, decoded now on the first call (null when it cannot be).
Mix_Chunk* effectFor(const std::string& file, const std::string& full) {
    AudioState& s = audio();
    auto it = s.effects.find(full);
    if (it == s.effects.end()) {
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) logOnce(file, "cannot decode sound");
        it = s.effects.emplace(full, chunk).first;  // a failure is remembered too
    }
    return it->second;
}

}  // namespace

void AudioEngine::playEffect(const std::string& file) {
    std::string full = resolve(file);
    bool ok = false;
    if (!full.empty() && openMixer()) {
        // No free channel (many effects at once) is not an error worth a line.
        if (Mix_Chunk* chunk = effectFor(file, full)) {
            Mix_PlayChannel(-1, chunk, 0);
            ok = true;
        }
    }
    report(AudioCall::PlayEffect, file, false, ok);
}

void AudioEngine::preloadEffect(const std::string& file) {
    const std::string full = resolve(file);
    if (!full.empty() && openMixer()) effectFor(file, full);
}

void AudioEngine::end() {
    AudioState& s = audio();
    if (s.opened) {
        freeMusic();
        Mix_HaltChannel(-1);
        for (auto& entry : s.effects) {
            if (entry.second) Mix_FreeChunk(entry.second);
        }
        Mix_CloseAudio();
        Mix_Quit();
        s.opened = false;
    }
    if (s.subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.subsystemUp = false;
    s.failed = false;
    s.deviceAdded = false;
    s.silentSaid = false;
    s.effects.clear();
    s.reported.clear();
    report(AudioCall::End);
}

void AudioEngine::deviceAdded() {
    audio().deviceAdded = true;
}

void AudioEngine::setObserver(std::function<void(const AudioEvent&)> observer) {
    audio().observer = std::move(observer);
}

std::vector<AudioEvent> AudioEngine::recentEvents() const {
    const AudioState& s = audio();
    return std::vector<AudioEvent>(s.history.begin(), s.history.end());
}

void AudioEngine::clearRecentEvents() {
    audio().history.clear();
}

}  // namespace engine
