// The audio facade against SDL's dummy audio driver (its disk driver for a
// device that does not open): what it reports to its observer, and that the
// bytes, not the file name, decide the format.

#include "engine/AudioEngine.h"

#include "EngineTestUtil.h"

#include "engine/Clock.h"
#include "engine/FileUtils.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::AudioCall;
using engine::AudioEngine;
using engine::AudioEvent;

// A short mono 16-bit PCM WAV.
std::string wavBytes() {
    const int samples = 2205;
    std::string f = "RIFF";
    auto put16 = [&](unsigned v) {
        f.push_back(char(v & 0xff));
        f.push_back(char((v >> 8) & 0xff));
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    put32(36 + samples * 2);
    f += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    f += "data";
    put32(samples * 2);
    for (int i = 0; i < samples; ++i) put16(unsigned(short(3000 * std::sin(i * 0.125))) & 0xffff);
    return f;
}

class AudioEngineTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        searchResourcesInTempDir();
        fs::copy_file(fs::path(__FILE__).parent_path() / "data" / "tone.ogg",
                      tempDir() / "game_1.mp3");
        writeFile("btn.WAV", wavBytes());
        writeFile("pcm-named.mp3", wavBytes());
        writeFile("noise.ogg", "OggS but not really a stream at all");
        audio().setObserver([this](const AudioEvent& e) { events.push_back(e); });
        audio().clearRecentEvents();
    }
    void TearDown() override {
        audio().end();
        unsetenv("SDL_DISKAUDIOFILE");
        audio().setObserver({});
        EngineTest::TearDown();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    std::vector<AudioEvent> events;
};

TEST_F(AudioEngineTest, OggStreamNamedMp3PlaysAsMusic) {
    audio().playBackgroundMusic("game_1.mp3", true);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].call, AudioCall::PlayMusic);
    EXPECT_EQ(events[0].file, "game_1.mp3");
    EXPECT_TRUE(events[0].loop);
    EXPECT_TRUE(events[0].ok) << "decoded by content";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(logLines.size(), 0u);

    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().rewindBackgroundMusic();
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    std::vector<AudioCall> calls;
    for (const auto& e : events) calls.push_back(e.call);
    EXPECT_EQ(calls, (std::vector<AudioCall>{AudioCall::PlayMusic, AudioCall::PauseMusic,
                                             AudioCall::ResumeMusic, AudioCall::RewindMusic,
                                             AudioCall::StopMusic}));
    EXPECT_EQ(audio().recentEvents().size(), events.size());
}

TEST_F(AudioEngineTest, EffectsDecodeByContentWhateverTheName) {
    audio().playEffect("btn.WAV");
    audio().playEffect("pcm-named.mp3");
    audio().playEffect("btn.WAV");  // cached
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events) {
        EXPECT_EQ(e.call, AudioCall::PlayEffect);
        EXPECT_TRUE(e.ok) << e.file;
    }
    EXPECT_EQ(logLines.size(), 0u);
}

TEST_F(AudioEngineTest, MissingOrBrokenSoundsGiveOneLineAndSilence) {
    const struct {
        const char* file;
        bool music;
        const char* logged;
    } cases[] = {
        {"absent.mp3", true, "cannot find sound: absent.mp3"},
        {"absent.WAV", false, "cannot find sound: absent.WAV"},
        {"noise.ogg", true, "noise.ogg"},
        {"noise.ogg", false, "noise.ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        events.clear();
        logLines.clear();
        audio().end();  // forget what was reported before
        for (int i = 0; i < 3; ++i) {
            if (c.music) {
                audio().playBackgroundMusic(c.file, false);
            } else {
                audio().playEffect(c.file);
            }
        }
        ASSERT_EQ(events.size(), 4u);  // End, then the three requests
        for (std::size_t i = 1; i < events.size(); ++i) {
            EXPECT_FALSE(events[i].ok);
            EXPECT_EQ(events[i].file, c.file);
        }
        EXPECT_EQ(logCount(c.logged), 1) << "one line, however often it is asked for";
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    }
}

TEST_F(AudioEngineTest, BrokenMusicStopsThePreviousOneAndEndReopens) {
    audio().playBackgroundMusic("game_1.mp3", true);
    ASSERT_TRUE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("noise.ogg", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().end();
    EXPECT_EQ(events.back().call, AudioCall::End);
    audio().playBackgroundMusic("game_1.mp3", false);
    EXPECT_TRUE(events.back().ok);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

// The two ways the device fails: SDL's audio cannot start (no such driver),
// or it starts and the device does not open (the disk driver, whose file
// cannot be made: the common case of a sound card that is not there). The
// first request says once that the game runs silent; later requests do not
// try the device again (each try costs time and the sound library's lines),
// even once it would open, until a new device is reported. Only SDL's audio
// that could not start, and so cannot report one, is tried again after a few
// seconds as well.
TEST_F(AudioEngineTest, WithoutADeviceTheGameRunsSilentAndTriesAgainOnlyWhenDue) {
    const std::string noFile = (tempDir() / "no-such-folder" / "sound.raw").string();
    const std::string file = (tempDir() / "sound.raw").string();
    const struct {
        const char* name;
        const char* driver;
        bool timedRetry;
    } failures[] = {
        {"SDL's audio cannot start", "no-such-driver", true},
        {"the device does not open", "disk", false},
    };
    enum class Then { DeviceAdded, SecondsPass };
    for (const auto& failure : failures) {
        for (const Then then : {Then::DeviceAdded, Then::SecondsPass}) {
            SCOPED_TRACE(std::string(failure.name) +
                         (then == Then::DeviceAdded ? ", a device comes" : ", seconds pass"));
            audio().end();
            events.clear();
            logLines.clear();
            setenv("SDL_AUDIODRIVER", failure.driver, 1);
            setenv("SDL_DISKAUDIOFILE", noFile.c_str(), 1);
            audio().playEffect("btn.WAV");
            ASSERT_EQ(events.size(), 1u);
            EXPECT_FALSE(events.back().ok);
            // The device would open from now on: only a new try would find it.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
            for (int i = 0; i < 20; ++i) {
                audio().playEffect("btn.WAV");
                audio().playBackgroundMusic("game_1.mp3", false);
                engine::Clock::getInstance().advance(0.2);  // 4 s in all
            }
            for (const AudioEvent& e : events) EXPECT_FALSE(e.ok);
            EXPECT_EQ(logCount("the game runs silent"), 1);
            EXPECT_EQ(logLines.size(), 1u);

            if (then == Then::DeviceAdded) {
                audio().deviceAdded();
                audio().playEffect("btn.WAV");
                EXPECT_TRUE(events.back().ok);
                continue;
            }
            engine::Clock::getInstance().advance(1.0);
            audio().playEffect("btn.WAV");
            EXPECT_EQ(events.back().ok, failure.timedRetry);
            if (failure.timedRetry) continue;
            engine::Clock::getInstance().advance(60.0);
            audio().playEffect("btn.WAV");
            EXPECT_FALSE(events.back().ok) << "SDL's audio is up: it reports a device that comes";
            audio().deviceAdded();
            audio().playEffect("btn.WAV");
            EXPECT_TRUE(events.back().ok);
        }
    }
}

}  // namespace
