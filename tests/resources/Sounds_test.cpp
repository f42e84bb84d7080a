// Every sound the game plays decodes through the audio layer under the name the
// game asks for, and the labels' font "Arial" is the one the build ships. The
// shipped music and effects, decoded as the mixer decodes them, have the level,
// spectrum and edges the game needs.

#include "SoundStats.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::AudioCall;
using engine::AudioEngine;
using engine::AudioEvent;
using engine::FileUtils;

class Sounds : public ::testing::Test {
  protected:
    void SetUp() override {
        // A silent device, whatever the machine has; it must be chosen before
        // the audio layer opens the mixer.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioEngine::getInstance().end();
        AudioEngine::getInstance().setObserver(
            [this](const AudioEvent& event) { events.push_back(event); });
    }
    void TearDown() override {
        AudioEngine& audio = AudioEngine::getInstance();
        audio.stopBackgroundMusic();
        audio.setObserver(nullptr);
        audio.end();
    }
    // Asks the audio layer for `file` and returns what it reported.
    AudioEvent play(const std::string& file, bool music) {
        events.clear();
        if (music) {
            AudioEngine::getInstance().playBackgroundMusic(file, false);
        } else {
            AudioEngine::getInstance().playEffect(file);
        }
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? AudioEvent{AudioCall::End, file, false, false} : events.back();
    }

    std::vector<AudioEvent> events;
};

struct SoundCase {
    const char* file;
    bool music;
};

// The names are the game's own, case and odd extensions included: the content
// (Ogg Vorbis or WAV) decides how each decodes.
const SoundCase kGameSounds[] = {
    {"start.wma", true},  {"game_1.mp3", true},   {"game_2.mp3", true},
    {"game_3.mp3", true}, {"btn.WAV", false},     {"shitIn.mp3", false},
    {"lose.wav", false},  {"shitEnd.mp3", false}, {"gameOver.wav", false},
};

TEST_F(Sounds, EverySoundOfTheGameDecodes) {
    for (const SoundCase& sound : kGameSounds) {
        SCOPED_TRACE(sound.file);
        EXPECT_FALSE(FileUtils::getInstance().fullPathForFilename(sound.file).empty());
        const AudioEvent event = play(sound.file, sound.music);
        EXPECT_EQ(event.call, sound.music ? AudioCall::PlayMusic : AudioCall::PlayEffect);
        EXPECT_EQ(event.file, sound.file);
        EXPECT_TRUE(event.ok);
    }
}

// The check above means something only if a file that is missing or is no
// sound at all is reported as failed.
TEST_F(Sounds, AMissingFileOrOneThatIsNoSoundIsReported) {
    const SoundCase bad[] = {
        {"no_such_track.mp3", true},
        {"no_such_effect.wav", false},
        {"fonts/Arial.ttf", true},
        {"fonts/Arial.ttf", false},
    };
    for (const SoundCase& sound : bad) {
        SCOPED_TRACE(std::string(sound.file) + (sound.music ? " as music" : " as effect"));
        EXPECT_FALSE(play(sound.file, sound.music).ok);
    }
}

// ---------------------------------------------------------------- what the files sound like

using soundstats::Sound;
using soundstats::toDb;

// Every shipped sound decoded once, by the mixer, into its device format
// (44.1 kHz, 16-bit, stereo), so the figures are those of what the player hears
// after the encoder has had its say.
class SoundShape : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        AudioEngine::getInstance().end();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
        ASSERT_EQ(format, AUDIO_S16SYS);
        for (const SoundCase& sound : kGameSounds) {
            const std::string path = FileUtils::getInstance().fullPathForFilename(sound.file);
            Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
            ASSERT_NE(chunk, nullptr) << sound.file << ": " << Mix_GetError();
            decoded()[sound.file] = soundstats::fromPcm16(
                reinterpret_cast<const short*>(chunk->abuf), chunk->alen / 2, rate, channels);
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static std::map<std::string, Sound>& decoded() {
        static std::map<std::string, Sound> sounds;
        return sounds;
    }
    static const Sound& sound(const std::string& file) { return decoded().at(file); }
};

const char* const kMusic[] = {"start.wma", "game_1.mp3", "game_2.mp3", "game_3.mp3"};
const char* const kRoundMusic[] = {"game_1.mp3", "game_2.mp3", "game_3.mp3"};
const char* const kEffects[] = {"btn.WAV", "shitIn.mp3", "lose.wav", "shitEnd.mp3", "gameOver.wav"};

// A phone speaker plays little under 200 Hz and music is heard through it, so
// nearly all of the energy lies in 200 Hz - 2 kHz; the level is -18 dB RMS with
// room under full scale.
TEST_F(SoundShape, MusicSitsInThePhoneBandAtItsLevel) {
    for (const char* file : kMusic) {
        SCOPED_TRACE(file);
        const Sound& music = sound(file);
        EXPECT_GE(soundstats::bandShare(music, 200.0, 2000.0), 0.95);
        EXPECT_NEAR(toDb(soundstats::rms(music)), -18.0, 1.0);
        EXPECT_LE(toDb(soundstats::peak(music)), -1.0);
    }
}

// The round cuts its track for a new one every 50 s (a little later when frames
// run long), so a round track neither fades in nor fades out: every second up
// to two seconds past the change stays near the track's level, and the file
// goes on past the change.
TEST_F(SoundShape, RoundMusicPlaysOnAcrossTheChange) {
    for (const char* file : kRoundMusic) {
        SCOPED_TRACE(file);
        const Sound& music = sound(file);
        EXPECT_GE(music.seconds(), 53.0);
        const double level = toDb(soundstats::rms(music));
        EXPECT_GE(toDb(soundstats::rms(music, 0.0, 0.25)), level - 6.0) << "the first beat";
        for (int second = 0; second < 52; ++second) {
            EXPECT_GE(toDb(soundstats::rms(music, second, second + 1)), level - 6.0)
                << "second " << second;
        }
    }
}

// An effect the mixer starts or stops away from zero clicks: every effect
// starts and ends at silence with no offset.
TEST_F(SoundShape, EffectsStartAndEndAtSilence) {
    for (const char* file : kEffects) {
        SCOPED_TRACE(file);
        const Sound& effect = sound(file);
        EXPECT_LE(soundstats::firstFrame(effect), 0.004);
        EXPECT_LE(soundstats::lastFrame(effect), 0.004);
        EXPECT_LE(std::abs(soundstats::dcOffset(effect)), 0.001);
    }
}

// The correct-sort chime swells in and dies away rather than switching on and
// off, and no sample leaps: its brightest partial moves at most about 0.42 of
// full scale a sample, a jump from silence to its level would be 0.8.
TEST_F(SoundShape, TheChimeRampsInAndOut) {
    const Sound& chime = sound("shitIn.mp3");
    const double peak = soundstats::peak(chime);
    Sound head = chime, tail = chime;
    const std::size_t ms = std::size_t(chime.rate / 1000) * std::size_t(chime.channels);
    head.samples.resize(ms);
    tail.samples.erase(tail.samples.begin(), tail.samples.end() - std::ptrdiff_t(10 * ms));
    EXPECT_LE(soundstats::peak(head), 0.1 * peak) << "first millisecond";
    EXPECT_LE(soundstats::peak(tail), 0.01 * peak) << "last 10 ms";
    EXPECT_LE(soundstats::largestStep(chime), 0.5);
}

// A sort is heard over the music: the loudest tenth of a second of either
// sorting effect stands at least 3 dB over a typical tenth of every track.
TEST_F(SoundShape, SortingEffectsStandOverTheMusic) {
    for (const char* effect : {"shitIn.mp3", "lose.wav"}) {
        const double loudest =
            toDb(soundstats::quantile(soundstats::blockRms(sound(effect), 0.1), 1.0));
        for (const char* music : kMusic) {
            SCOPED_TRACE(std::string(effect) + " over " + music);
            const double typical =
                toDb(soundstats::quantile(soundstats::blockRms(sound(music), 0.1), 0.5));
            EXPECT_GE(loudest - typical, 3.0);
        }
    }
}

TEST(Font, ArialIsTheShippedFont) {
    const std::string shipped = FileUtils::getInstance().fullPathForFilename("fonts/Arial.ttf");
    ASSERT_FALSE(shipped.empty());

    engine::TextDefinition byName;
    byName.text = "Sortfall";
    byName.fontName = "Arial";
    byName.fontSize = 35.f;
    const auto named = engine::Texture::createFromText(byName);
    ASSERT_TRUE(named);
    EXPECT_GT(named->pixelsWide(), 0);
    EXPECT_GT(named->pixelsHigh(), 0);

    engine::TextDefinition byPath = byName;
    byPath.fontName = shipped;
    const auto direct = engine::Texture::createFromText(byPath);
    ASSERT_TRUE(direct);
    EXPECT_EQ(named->pixelsWide(), direct->pixelsWide());
    EXPECT_EQ(named->pixelsHigh(), direct->pixelsHigh());
}

}  // namespace
