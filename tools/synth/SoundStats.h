// Figures of a rendered or decoded sound: how loud it is, where its energy
// sits in the spectrum, how it starts and ends. `sortfall-synth --stats`
// prints them and the sound tests check them on the files the game plays.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace soundstats {

// Interleaved samples at full scale -1..1.
struct Sound {
    int rate = 44100;
    int channels = 1;
    std::vector<double> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double seconds() const { return rate > 0 ? double(frames()) / rate : 0.0; }
};

// Reads a 16-bit PCM WAV file; false with the reason in `why` otherwise.
bool readWav(const std::string& path, Sound& out, std::string& why);

// Interleaved signed 16-bit samples, as a mixer hands them out.
Sound fromPcm16(const short* data, std::size_t count, int rate, int channels);

// 20 log10, with silence at -200 dB rather than minus infinity.
double toDb(double linear);

// The largest magnitude of any sample.
double peak(const Sound& sound);

// Root mean square over every channel between `from` and `to` seconds
// (clamped to the sound); 0 for an empty range.
double rms(const Sound& sound, double from = 0.0, double to = 1e9);

// Mean of all samples.
double dcOffset(const Sound& sound);

// Share (0..1) of the sound's energy at frequencies from `loHz` to `hiHz`,
// averaged over Hann-windowed blocks of 4096 frames, every channel alike.
double bandShare(const Sound& sound, double loHz, double hiHz);

// Largest change from one sample to the next within a channel.
double largestStep(const Sound& sound);

// Largest magnitude among the channels of the first or the last frame.
double firstFrame(const Sound& sound);
double lastFrame(const Sound& sound);

// Largest change from the last frame to the first, within a channel: the step
// a loop takes where it starts again.
double seamStep(const Sound& sound);

// RMS of every `window`-second block, back to back from the start.
std::vector<double> blockRms(const Sound& sound, double window);

// The q-quantile (0..1) of a list of numbers; 0 for an empty list.
double quantile(std::vector<double> values, double q);

// Every figure above as text, one "name value" line each; the band is
// 200-2000 Hz, the short-term levels over 0.1 s blocks.
std::string describe(const Sound& sound);

}  // namespace soundstats
