// Every sound the game plays decodes through the audio layer under the name the
// game asks for, and the labels' font "Arial" is the one the build ships.

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
