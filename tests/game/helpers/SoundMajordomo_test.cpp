// The sound manager: what it asks of the audio engine for each switch, and
// the round's track draw (one lrand48 per draw, never a fourth track).

#include "helpers/SoundMajordomo.h"

#include "engine/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::AudioCall;

class SoundMajordomoTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::AudioEngine::getInstance().clearRecentEvents(); }
    void TearDown() override { engine::AudioEngine::getInstance().end(); }
    static std::vector<engine::AudioEvent> events() {
        return engine::AudioEngine::getInstance().recentEvents();
    }
};

// The calls each operation makes, with the switch on and off.
TEST_F(SoundMajordomoTest, CallsFollowTheSwitch) {
    struct Case {
        const char* what;
        void (*run)(SoundMajordomo&, bool);
        bool on;
        std::vector<AudioCall> calls;
        std::string file;
        bool loop;
    };
    const Case cases[] = {
        {"menu music on",
         [](SoundMajordomo& s, bool on) { s.backgroundMusic(on); },
         true,
         {AudioCall::PlayMusic},
         "start.wma",
         true},
        {"menu music off",
         [](SoundMajordomo& s, bool on) { s.backgroundMusic(on); },
         false,
         {AudioCall::PauseMusic},
         "",
         false},
        {"track 0",
         [](SoundMajordomo& s, bool on) { s.gameRandom(0, on); },
         true,
         {AudioCall::PlayMusic},
         "game_1.mp3",
         false},
        {"track 2",
         [](SoundMajordomo& s, bool on) { s.gameRandom(2, on); },
         true,
         {AudioCall::PlayMusic},
         "game_3.mp3",
         false},
        {"track 3", [](SoundMajordomo& s, bool on) { s.gameRandom(3, on); }, true, {}, "", false},
        {"track -1", [](SoundMajordomo& s, bool on) { s.gameRandom(-1, on); }, true, {}, "", false},
        {"track 3 off",
         [](SoundMajordomo& s, bool on) { s.gameRandom(3, on); },
         false,
         {AudioCall::PauseMusic},
         "",
         false},
        {"track 1 off",
         [](SoundMajordomo& s, bool on) { s.gameRandom(1, on); },
         false,
         {AudioCall::PauseMusic},
         "",
         false},
        {"round music off",
         [](SoundMajordomo& s, bool on) { s.gameMusicSound(on); },
         false,
         {AudioCall::PauseMusic},
         "",
         false},
        {"effect on",
         [](SoundMajordomo& s, bool on) { s.totalMusic("btn.WAV", on); },
         true,
         {AudioCall::PlayEffect},
         "btn.WAV",
         false},
        {"effect off",
         [](SoundMajordomo& s, bool on) { s.totalMusic("btn.WAV", on); },
         false,
         {},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AudioEngine::getInstance().clearRecentEvents();
        SoundMajordomo sound;
        c.run(sound, c.on);
        const std::vector<engine::AudioEvent> got = events();
        std::vector<AudioCall> calls;
        for (const engine::AudioEvent& e : got) calls.push_back(e.call);
        EXPECT_EQ(calls, c.calls);
        if (got.size() == 1 && !c.file.empty()) {
            EXPECT_EQ(got[0].file, c.file);
            EXPECT_EQ(got[0].loop, c.loop);
        }
    }
}

TEST_F(SoundMajordomoTest, RoundMusicPlaysTheDrawnTrack) {
    srand48(99);
    const int track = SoundMajordomo::drawTrack();
    srand48(99);
    SoundMajordomo().gameMusicSound(true);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].file, "game_" + std::to_string(track + 1) + ".mp3");
    EXPECT_FALSE(events()[0].loop);
}

// Each draw takes exactly one value of the generator and gives one of the
// three tracks, by thirds of its range: a larger value never gives an earlier
// track, and each track comes about as often as the others.
TEST_F(SoundMajordomoTest, DrawTakesOneValueAndSharesTheRangeInThirds) {
    const long seeds[] = {0, 1, 1700000000};
    for (long seed : seeds) {
        SCOPED_TRACE(seed);
        constexpr int kDraws = 3000;
        srand48(seed);
        std::vector<long> values;
        for (int i = 0; i < kDraws; ++i) values.push_back(lrand48());
        const long after = lrand48();

        srand48(seed);
        std::vector<std::pair<long, int>> drawn;
        int count[3] = {};
        for (long v : values) {
            const int track = SoundMajordomo::drawTrack();
            ASSERT_GE(track, 0);
            ASSERT_LE(track, 2);
            ++count[track];
            drawn.emplace_back(v, track);
        }
        EXPECT_EQ(lrand48(), after);  // exactly one value per draw
        std::sort(drawn.begin(), drawn.end());
        for (std::size_t i = 1; i < drawn.size(); ++i)
            EXPECT_LE(drawn[i - 1].second, drawn[i].second) << "value " << drawn[i].first;
        for (int n : count) {
            EXPECT_GT(n, kDraws / 3 - 150);
            EXPECT_LT(n, kDraws / 3 + 150);
        }
    }
}

// Puts the 48-bit generator in the state whose next value is `next` in its
// high 31 bits: X(n+1) = a X(n) + c mod 2^48, so X(n) = a^-1 (X(n+1) - c).
void stateBefore(std::uint64_t nextState) {
    const std::uint64_t mask = (std::uint64_t(1) << 48) - 1;
    const std::uint64_t a = 0x5DEECE66Dull, c = 0xB;
    std::uint64_t inverse = 1;  // Newton: a * inverse = 1 mod 2^48
    for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - a * inverse)) & mask;
    const std::uint64_t x = ((nextState - c) * inverse) & mask;
    unsigned short state[3] = {static_cast<unsigned short>(x), static_cast<unsigned short>(x >> 16),
                               static_cast<unsigned short>(x >> 32)};
    seed48(state);
}

TEST_F(SoundMajordomoTest, DrawNearTheTopGivesTheLastTrack) {
    struct Case {
        long value;  // what lrand48 answers
        int track;
    };
    // 2^31 - 1 and 2^31 - 64 round up to 2^31 in single precision: the plain
    // formula gives 3, a track that does not exist.
    const Case cases[] = {{2147483647, 2}, {2147483584, 2}, {1000000000, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        stateBefore((std::uint64_t(c.value) << 17) | 0x1FFFF);
        EXPECT_EQ(SoundMajordomo::drawTrack(), c.track);
    }
    // Check the helper itself: it gives the value asked for.
    stateBefore((std::uint64_t(2147483647) << 17) | 0x1FFFF);
    EXPECT_EQ(lrand48(), 2147483647L);
}

}  // namespace
