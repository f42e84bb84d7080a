/*
 * Loads 16-bit PCM WAV data into a Sound and measures it: level, offset, share of a frequency
 * band, jumps between samples and short-term loudness. readWav finds the format and data chunks
 * and passes the samples to fromPcm16, which scales them to -1..1. Samples are interleaved, so
 * channel c of frame f sits at f * channels + c, and the measurements rely on that layout. They
 * only read the Sound, so they can be called in any order; describe gathers them into one text
 * report.
 */
#include "SoundStats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace soundstats {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Must be a power of two for fft. It also sets the resolution of bandShare: at 44100 Hz the bins
// lie about 10.8 Hz apart.
constexpr std::size_t kBlock = 4096;

// Each byte goes through uint8_t first, because a negative char would otherwise spread its sign
// over the higher bytes. The caller checks that four bytes are there.
uint32_t le32(const std::string& b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, std::size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// In-place radix-2 transform of kBlock values.
void fft(std::vector<std::complex<double>>& a) {
    // Built once, on the first call. The table fits blocks of kBlock values, so a must have
    // exactly that length.
    static const std::vector<std::complex<double>> kTwiddles = [] {
        std::vector<std::complex<double>> w(kBlock / 2);
        for (std::size_t k = 0; k < w.size(); ++k)
            w[k] = std::polar(1.0, -2.0 * kPi * double(k) / double(kBlock));
        return w;
    }();
    const std::size_t n = a.size();
    // Puts the values into bit-reversed order, with j as the mirror image of i. For 8 values the
    // order becomes 0, 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being
    // swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        // Shorter stages use the same roots of unity spaced further apart, so stepping through the
        // table by n / len serves every stage.
        const std::size_t stride = n / len;
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * kTwiddles[k * stride];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

bool readWav(const std::string& path, Sound& out, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "cannot open " + path;
        return false;
    }
    const std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        why = path + " is no WAV file";
        return false;
    }
    int channels = 0, bits = 0, rate = 0;
    // A chunk is a 4-byte id, a 4-byte size and the body. The condition guarantees that body is
    // not past the end, so the subtraction in the size check cannot wrap around.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le32(b, at + 4), body = at + 8;
        if (size > b.size() - body) break;
        if (id == "fmt " && size >= 16) {
            if (le16(b, body) != 1) {
                why = path + " is not plain PCM";
                return false;
            }
            channels = le16(b, body + 2);
            rate = int(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data") {
            // A data chunk that comes before the format chunk is refused here as well, since bits
            // is still 0.
            if (bits != 16 || channels < 1 || rate < 1) {
                why = path + " is not 16-bit PCM";
                return false;
            }
            std::vector<short> pcm(size / 2);
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = short(int16_t(le16(b, body + 2 * i)));
            // Only whole frames are passed on: 7 stereo samples become 6.
            out = fromPcm16(pcm.data(), pcm.size() - pcm.size() % std::size_t(channels), rate,
                            channels);
            return true;
        }
        // RIFF chunks start at even offsets, so an odd size is followed by one pad byte. A body of
        // 5 bytes at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    why = path + " has no sound data";
    return false;
}

// count is the number of samples over all channels together, not of frames. Dividing by 32768 maps
// -32768 to exactly -1.0, and 32767 to just under 1.0.
Sound fromPcm16(const short* data, std::size_t count, int rate, int channels) {
    Sound s;
    s.rate = rate;
    s.channels = channels;
    s.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) s.samples[i] = double(data[i]) / 32768.0;
    return s;
}

double toDb(double linear) {
    return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0;
}

double peak(const Sound& sound) {
    double p = 0.0;
    for (double v : sound.samples) p = std::max(p, std::fabs(v));
    return p;
}

// from and to are seconds, rounded to frames and clamped to the sound, with the end frame left
// out. An empty or reversed range gives 0.
double rms(const Sound& sound, double from, double to) {
    const std::size_t frames = sound.frames();
    const auto frame = [&](double t) {
        return std::size_t(std::clamp(std::llround(t * sound.rate), 0LL, (long long)frames));
    };
    const std::size_t a = frame(from), z = frame(to);
    if (z <= a) return 0.0;
    double sum = 0.0;
    for (std::size_t i = a * std::size_t(sound.channels); i < z * std::size_t(sound.channels); ++i)
        sum += sound.samples[i] * sound.samples[i];
    return std::sqrt(sum / double((z - a) * std::size_t(sound.channels)));
}

double dcOffset(const Sound& sound) {
    double sum = 0.0;
    for (double v : sound.samples) sum += v;
    return sound.samples.empty() ? 0.0 : sum / double(sound.samples.size());
}

// Returns the part of the spectral power, from 0 to 1, that lies between loHz and hiHz, summed
// over blocks and channels.
double bandShare(const Sound& sound, double loHz, double hiHz) {
    const std::size_t frames = sound.frames(), channels = std::size_t(sound.channels);
    std::vector<double> window(kBlock);
    // A Hann window fades each block out at its ends, which keeps the cut edges from smearing
    // power into other bands. At half overlap, two neighbouring windows add up to 1.
    for (std::size_t i = 0; i < kBlock; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(kBlock));
    std::vector<double> power(kBlock / 2 + 1, 0.0);
    std::vector<std::complex<double>> block(kBlock);
    // Half-overlapping blocks; a sound shorter than one block is padded with silence.
    for (std::size_t start = 0; start == 0 || start + kBlock <= frames; start += kBlock / 2) {
        // Channels are transformed one by one and their powers added, so channels in opposite
        // phase do not cancel each other.
        for (std::size_t c = 0; c < channels; ++c) {
            for (std::size_t i = 0; i < kBlock; ++i) {
                const std::size_t f = start + i;
                block[i] = f < frames ? sound.samples[f * channels + c] * window[i] : 0.0;
            }
            fft(block);
            for (std::size_t k = 0; k < power.size(); ++k) power[k] += std::norm(block[k]);
        }
    }
    double inside = 0.0, total = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k) {
        // Both limits are inclusive, which is why describe asks for 0 to 199.99 next to 200 to
        // 2000: a bin at exactly 200 Hz counts once.
        const double hz = double(k) * sound.rate / double(kBlock);
        total += power[k];
        if (hz >= loHz && hz <= hiHz) inside += power[k];
    }
    return total > 0.0 ? inside / total : 0.0;
}

// Compares each sample with the same channel one frame earlier, since neighbours in the array may
// belong to different channels.
double largestStep(const Sound& sound) {
    const std::size_t channels = std::size_t(sound.channels);
    double step = 0.0;
    for (std::size_t i = channels; i < sound.samples.size(); ++i)
        step = std::max(step, std::fabs(sound.samples[i] - sound.samples[i - channels]));
    return step;
}

double firstFrame(const Sound& sound) {
    double m = 0.0;
    for (std::size_t c = 0; c < std::size_t(sound.channels) && c < sound.samples.size(); ++c)
        m = std::max(m, std::fabs(sound.samples[c]));
    return m;
}

double lastFrame(const Sound& sound) {
    double m = 0.0;
    const std::size_t channels = std::size_t(sound.channels);
    for (std::size_t c = 0; c < channels && c < sound.samples.size(); ++c)
        m = std::max(m, std::fabs(sound.samples[sound.samples.size() - 1 - c]));
    return m;
}

// The jump from the last frame back to the first, per channel, as it occurs when the sound is
// looped. The test on n keeps the index from wrapping on a sound shorter than one frame.
double seamStep(const Sound& sound) {
    const std::size_t channels = std::size_t(sound.channels), n = sound.samples.size();
    double step = 0.0;
    for (std::size_t c = 0; c < channels && n >= channels; ++c)
        step = std::max(step, std::fabs(sound.samples[c] - sound.samples[n - channels + c]));
    return step;
}

std::vector<double> blockRms(const Sound& sound, double window) {
    std::vector<double> levels;
    // A window of zero or less would never move the loop below forward.
    if (window <= 0.0) return levels;
    // The small tolerance keeps rounding in the repeated additions from losing the last full
    // window. A remainder is dropped: 0.35 s gives three windows of 0.1 s.
    for (double t = 0.0; t + window <= sound.seconds() + 1e-9; t += window)
        levels.push_back(rms(sound, t, t + window));
    return levels;
}

// Takes a copy because it sorts. The index is rounded to the nearest value without interpolation:
// the median of four values is index int(0.5 * 3 + 0.5) = 2.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::size_t(std::clamp(q, 0.0, 1.0) * double(values.size() - 1) + 0.5);
    return values[i];
}

std::string describe(const Sound& sound) {
    // A sound shorter than 0.1 s has no levels, so quantile returns 0 and the three short-term
    // lines read -200 dB.
    const std::vector<double> levels = blockRms(sound, 0.1);
    char text[1024];
    std::snprintf(text, sizeof text,
                  "length %.3f s\n"
                  "channels %d\n"
                  "peak %.2f dBFS\n"
                  "rms %.2f dB\n"
                  "band_200_2000 %.1f %%\n"
                  "below_200 %.1f %%\n"
                  "dc %.6f\n"
                  "first %.5f\n"
                  "last %.5f\n"
                  "largest_step %.5f\n"
                  "seam_step %.5f\n"
                  "short_term_median %.2f dB\n"
                  "short_term_loudest %.2f dB\n"
                  "short_term_quietest %.2f dB\n",
                  sound.seconds(), sound.channels, toDb(peak(sound)), toDb(rms(sound)),
                  100.0 * bandShare(sound, 200.0, 2000.0), 100.0 * bandShare(sound, 0.0, 199.99),
                  dcOffset(sound), firstFrame(sound), lastFrame(sound), largestStep(sound),
                  seamStep(sound), toDb(quantile(levels, 0.5)), toDb(quantile(levels, 1.0)),
                  toDb(quantile(levels, 0.0)));
    return text;
}

}  // namespace soundstats
