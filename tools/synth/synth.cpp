// sortfall-synth: renders a sound recipe (a small text score) to a 16-bit PCM
// WAV file. The build runs it for every music track and effect under sound/;
// the output depends only on the recipe, so two builds give the same bytes.
//
// Usage: sortfall-synth RECIPE OUT.wav [--info]   (--info lists pattern lengths)
//        sortfall-synth --stats FILE.wav          (level, spectrum and edges of a WAV)
//
// A recipe is read one line at a time; '#' at the start of a word starts a
// comment (inside a word it is a sharp: F#4).
//   rate HZ                    sample rate (44100)
//   channels 1|2               mono or stereo (2)
//   tempo BPM                  beats per minute (120)
//   length BEATS               length of the sound in beats
//   loop                       notes ringing past the end wrap to the start,
//                              so the file repeats without a seam
//   fade SECONDS               fade the last seconds out
//   peak DB                    scale so the loudest sample sits at DB dBFS
//   rms DB                     scale to this average level instead, as long as
//                              the loudest sample stays under `peak`
//   limit SECONDS              with `rms`: reach the level whatever the loudest
//                              sample, and hold the peaks at `peak` with a limiter
//                              that looks 5 ms ahead and lets go over SECONDS
//   seed N                     seed of the noise generator
//   echo SECONDS FEEDBACK MIX  ping-pong echo over the whole mix
//   instr NAME key=value ...   wave=sine|triangle|square|saw|noise, a d s r
//                              (envelope, seconds / level), gain, pan (-1..1),
//                              lp and hp (one-pole filters, Hz), poles=1..4 (each
//                              filter that many times over, 6 dB/octave a pole),
//                              harm=1,0.5,..
//                              (harmonic amplitudes), detune (cents, adds a
//                              second oscillator), vib=RATE,CENTS, drop=SEMI,SECONDS
//                              (pitch falls from SEMI above), legato (gate share)
//   pattern NAME INSTR tokens  appends notes to a pattern. Token: NOTE[:BEATS][@VEL],
//                              NOTE = C4 | Eb4 | F#3 | C4+E4+G4 (chord) | C5>C6
//                              (glide) | x (unpitched hit) | r (rest). A token
//                              without :BEATS keeps the previous length.
//   play NAME BEAT [xCOUNT] [t=SEMITONES] [v=VELOCITY]
//                              places a pattern, repeated back to back

#include "SoundStats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Limits that keep a mistyped recipe from asking for gigabytes.
constexpr double kMaxSeconds = 600.0;  // length of a sound
constexpr double kMaxEnvelope = 30.0;  // any one envelope stage
constexpr double kMaxEchoTail = 20.0;  // echoes rendered past the end

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Instrument {
    Wave wave = Wave::Sine;
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double gain = 0.5, pan = 0.0;
    double lowpass = 0.0, highpass = 0.0;
    int poles = 1;
    std::vector<double> harmonics{1.0};
    double detuneCents = 0.0;
    double vibRate = 0.0, vibCents = 0.0;
    double dropSemis = 0.0, dropTime = 0.05;
    double legato = 0.9;
};

struct Note {
    std::vector<int> pitches;  // MIDI numbers; empty for a rest
    int glideTo = -1;          // MIDI number the first pitch glides to
    bool hit = false;          // unpitched
    double beats = 1.0;
    double velocity = 1.0;
};

struct Pattern {
    std::string instrument;
    std::vector<Note> notes;
};

struct Recipe {
    int rate = 44100;
    int channels = 2;
    double tempo = 120.0;
    double lengthBeats = 0.0;
    bool loop = false;
    double fade = 0.0;
    double peakDb = -3.0;
    double rmsDb = 0.0;         // 0: normalise by peak only
    double limitRelease = 0.0;  // 0: no limiter
    uint64_t seed = 1;
    double echoTime = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    struct Placement {
        std::string pattern;
        double beat = 0.0;
        int count = 1;
        int transpose = 0;
        double velocity = 1.0;
    };
    std::vector<Placement> placements;
};

struct Error {
    std::string message;
};

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "C4", "Eb4", "F#3" -> MIDI number; -1 when it is not a note.
int parsePitch(const std::string& text) {
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return -1;
    int pc = kSteps[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++pc;
        ++i;
    } else if (text[i] == 'b') {
        --pc;
        ++i;
    }
    if (i >= text.size()) return -1;
    double octave = 0;
    if (!parseNumber(text.substr(i), octave) || octave < 0 || octave > 9 ||
        octave != std::floor(octave))
        return -1;
    return 12 * (int(octave) + 1) + pc;
}

bool parseNote(const std::string& token, Note& note, double& lastBeats, std::string& why) {
    std::string body = token;
    size_t at = body.find('@');
    if (at != std::string::npos) {
        if (!parseNumber(body.substr(at + 1), note.velocity) || note.velocity < 0) {
            why = "bad velocity";
            return false;
        }
        body = body.substr(0, at);
    }
    size_t colon = body.find(':');
    if (colon != std::string::npos) {
        if (!parseNumber(body.substr(colon + 1), lastBeats) || lastBeats <= 0) {
            why = "bad length";
            return false;
        }
        body = body.substr(0, colon);
    }
    note.beats = lastBeats;
    if (body == "r") return true;
    if (body == "x") {
        note.hit = true;
        note.pitches.push_back(69);
        return true;
    }
    size_t glide = body.find('>');
    if (glide != std::string::npos) {
        note.glideTo = parsePitch(body.substr(glide + 1));
        if (note.glideTo < 0) {
            why = "bad glide target";
            return false;
        }
        body = body.substr(0, glide);
    }
    std::stringstream chord(body);
    std::string part;
    while (std::getline(chord, part, '+')) {
        int p = parsePitch(part);
        if (p < 0) {
            why = "bad pitch '" + part + "'";
            return false;
        }
        note.pitches.push_back(p);
    }
    if (note.pitches.empty()) {
        why = "empty note";
        return false;
    }
    return true;
}

bool parseInstrument(std::istringstream& in, Instrument& ins, std::string& why) {
    std::string kv;
    while (in >> kv) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos) {
            why = "expected key=value, got '" + kv + "'";
            return false;
        }
        std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
        std::vector<double> nums;
        std::stringstream list(value);
        std::string item;
        while (std::getline(list, item, ',')) {
            double v = 0;
            if (!parseNumber(item, v)) {
                nums.clear();
                break;
            }
            nums.push_back(v);
        }
        if (key == "wave") {
            static const std::map<std::string, Wave> kWaves{{"sine", Wave::Sine},
                                                            {"triangle", Wave::Triangle},
                                                            {"square", Wave::Square},
                                                            {"saw", Wave::Saw},
                                                            {"noise", Wave::Noise}};
            auto it = kWaves.find(value);
            if (it == kWaves.end()) {
                why = "unknown wave '" + value + "'";
                return false;
            }
            ins.wave = it->second;
            continue;
        }
        if (nums.empty()) {
            why = "bad number in '" + kv + "'";
            return false;
        }
        if (key == "harm") {
            ins.harmonics = nums;
            continue;
        }
        if ((key == "vib" || key == "drop") && nums.size() != 2) {
            why = key + " takes two numbers";
            return false;
        }
        double v = nums[0];
        if (key == "a")
            ins.attack = std::clamp(v, 0.0005, kMaxEnvelope);
        else if (key == "d")
            ins.decay = std::clamp(v, 0.0005, kMaxEnvelope);
        else if (key == "s")
            ins.sustain = std::clamp(v, 0.0, 1.0);
        else if (key == "r")
            ins.release = std::clamp(v, 0.0005, kMaxEnvelope);
        else if (key == "gain")
            ins.gain = v;
        else if (key == "pan")
            ins.pan = std::clamp(v, -1.0, 1.0);
        else if (key == "lp")
            ins.lowpass = v;
        else if (key == "hp")
            ins.highpass = v;
        else if (key == "poles")
            ins.poles = int(std::clamp(v, 1.0, 4.0));
        else if (key == "detune")
            ins.detuneCents = v;
        else if (key == "legato")
            ins.legato = std::clamp(v, 0.05, 4.0);
        else if (key == "vib") {
            ins.vibRate = nums[0];
            ins.vibCents = nums[1];
        } else if (key == "drop") {
            ins.dropSemis = nums[0];
            ins.dropTime = std::max(nums[1], 0.001);
        } else {
            why = "unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

bool parseRecipe(std::istream& in, Recipe& r, Error& err) {
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        err.message = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' &&
                (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.resize(i);
                break;
            }
        }
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd)) continue;
        auto number = [&](double& out, double lo, double hi) {
            std::string w;
            return (words >> w) && parseNumber(w, out) && out >= lo && out <= hi;
        };
        double v = 0;
        if (cmd == "rate") {
            if (!number(v, 8000, 192000)) return fail("rate needs 8000..192000");
            r.rate = int(v);
        } else if (cmd == "channels") {
            if (!number(v, 1, 2)) return fail("channels needs 1 or 2");
            r.channels = int(v);
        } else if (cmd == "tempo") {
            if (!number(r.tempo, 10, 600)) return fail("tempo needs 10..600");
        } else if (cmd == "length") {
            if (!number(r.lengthBeats, 0.01, 10000)) return fail("length needs beats > 0");
        } else if (cmd == "loop") {
            r.loop = true;
        } else if (cmd == "fade") {
            if (!number(r.fade, 0, 60)) return fail("fade needs 0..60 s");
        } else if (cmd == "peak") {
            if (!number(r.peakDb, -60, 0)) return fail("peak needs -60..0 dB");
        } else if (cmd == "rms") {
            if (!number(r.rmsDb, -60, -1)) return fail("rms needs -60..-1 dB");
        } else if (cmd == "limit") {
            if (!number(r.limitRelease, 0.001, 2)) return fail("limit needs 0.001..2 s");
        } else if (cmd == "seed") {
            if (!number(v, 0, 4e9)) return fail("seed needs 0..4e9");
            r.seed = uint64_t(v);
        } else if (cmd == "echo") {
            if (!number(r.echoTime, 0.001, 5) || !number(r.echoFeedback, 0, 0.95) ||
                !number(r.echoMix, 0, 1))
                return fail("echo needs SECONDS FEEDBACK(<0.95) MIX");
        } else if (cmd == "instr") {
            std::string name, why;
            if (!(words >> name)) return fail("instr needs a name");
            Instrument ins;
            if (!parseInstrument(words, ins, why)) return fail(why);
            r.instruments[name] = ins;
        } else if (cmd == "pattern") {
            std::string name, instr, token, why;
            if (!(words >> name >> instr)) return fail("pattern needs NAME INSTR");
            if (!r.instruments.count(instr)) return fail("unknown instrument '" + instr + "'");
            Pattern& p = r.patterns[name];
            if (!p.instrument.empty() && p.instrument != instr)
                return fail("pattern '" + name + "' already plays " + p.instrument);
            p.instrument = instr;
            double lastBeats = p.notes.empty() ? 1.0 : p.notes.back().beats;
            while (words >> token) {
                Note n;
                if (!parseNote(token, n, lastBeats, why))
                    return fail(why.append(" in '").append(token).append("'"));
                p.notes.push_back(n);
            }
        } else if (cmd == "play") {
            Recipe::Placement pl;
            if (!(words >> pl.pattern) || !r.patterns.count(pl.pattern))
                return fail("play needs a known pattern");
            if (!number(pl.beat, 0, 10000)) return fail("play needs a start beat");
            std::string opt;
            while (words >> opt) {
                if (opt.size() > 1 && opt[0] == 'x' && parseNumber(opt.substr(1), v) && v >= 1 &&
                    v <= 1000)
                    pl.count = int(v);
                else if (opt.rfind("t=", 0) == 0 && parseNumber(opt.substr(2), v) &&
                         std::fabs(v) <= 48)
                    pl.transpose = int(v);
                else if (opt.rfind("v=", 0) == 0 && parseNumber(opt.substr(2), v) && v >= 0)
                    pl.velocity = v;
                else
                    return fail("bad play option '" + opt + "'");
            }
            r.placements.push_back(pl);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    if (r.lengthBeats <= 0) {
        lineNo = 0;
        return fail("recipe has no length");
    }
    if (r.lengthBeats * 60.0 / r.tempo > kMaxSeconds) {
        lineNo = 0;
        return fail("recipe is longer than 600 seconds");
    }
    if (r.limitRelease > 0 && r.rmsDb >= 0) {
        lineNo = 0;
        return fail("limit needs an rms level");
    }
    return true;
}

double midiToHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69.0) / 12.0);
}

// Band-limited step correction for square and saw waves.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Noise {
    uint64_t state;
    double next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(uint32_t(state >> 32)) / 2147483648.0 - 1.0;
    }
};

double envelope(const Instrument& ins, double t, double gate) {
    auto held = [&](double u) {
        if (u < ins.attack) return u / ins.attack;
        double d = u - ins.attack;
        return ins.sustain + (1.0 - ins.sustain) * std::exp(-d / ins.decay * 3.0);
    };
    if (t < gate) return held(t);
    double rel = t - gate;
    if (rel >= ins.release) return 0.0;
    return held(gate) * (1.0 - rel / ins.release);
}

// Adds one note (one pitch) into the stereo buffer starting at frame `start`.
void renderVoice(const Recipe& r, const Instrument& ins, double pitch, double glideTo, size_t start,
                 double gate, double velocity, Noise& noise, std::vector<double>& left,
                 std::vector<double>& right) {
    const double rate = r.rate;
    const double total = gate + ins.release;
    const size_t frames = size_t(total * rate) + 1;
    const double panAngle = (ins.pan + 1.0) * kPi / 4.0;
    const double gl = std::cos(panAngle) * ins.gain * velocity;
    const double gr = std::sin(panAngle) * ins.gain * velocity;
    const double lpA = ins.lowpass > 0 ? 1.0 - std::exp(-2.0 * kPi * ins.lowpass / rate) : 1.0;
    const double hpA = ins.highpass > 0 ? std::exp(-2.0 * kPi * ins.highpass / rate) : 0.0;
    const int oscillators = ins.detuneCents != 0.0 ? 2 : 1;
    double phase[2] = {0.0, 0.25};
    double lp[4] = {}, hpIn[4] = {}, hpOut[4] = {};
    if (start + frames > left.size()) {
        left.resize(start + frames, 0.0);
        right.resize(start + frames, 0.0);
    }
    // A note that neither glides, drops nor wavers keeps its frequencies.
    const bool steady = glideTo < 0 && ins.dropSemis == 0.0 && ins.vibCents == 0.0;
    const double steadyHz[2] = {midiToHz(pitch), midiToHz(pitch + ins.detuneCents / 100.0)};
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        double m = pitch;
        if (glideTo >= 0) m += (glideTo - pitch) * std::min(t / std::max(gate, 1e-3), 1.0);
        if (ins.dropSemis != 0.0) m += ins.dropSemis * std::exp(-t / ins.dropTime);
        if (ins.vibCents != 0.0)
            m += ins.vibCents / 100.0 * std::sin(2.0 * kPi * ins.vibRate * t) *
                 std::min(t / 0.3, 1.0);
        double sample = 0.0;
        for (int o = 0; o < oscillators; ++o) {
            const double f =
                steady ? steadyHz[o] : midiToHz(m + (o == 1 ? ins.detuneCents / 100.0 : 0.0));
            const double dt = f / rate;
            const double p = phase[o];
            double s = 0.0;
            switch (ins.wave) {
                case Wave::Sine:
                    for (size_t h = 0; h < ins.harmonics.size(); ++h)
                        if (f * double(h + 1) < rate * 0.45)
                            s += ins.harmonics[h] * std::sin(2.0 * kPi * p * double(h + 1));
                    break;
                case Wave::Triangle:
                    s = 4.0 * std::fabs(p - 0.5) - 1.0;
                    break;
                case Wave::Square:
                    s = (p < 0.5 ? 1.0 : -1.0) + polyBlep(p, dt) -
                        polyBlep(std::fmod(p + 0.5, 1.0), dt);
                    break;
                case Wave::Saw:
                    s = 2.0 * p - 1.0 - polyBlep(p, dt);
                    break;
                case Wave::Noise:
                    s = noise.next();
                    break;
            }
            sample += s / oscillators;
            phase[o] = std::fmod(p + dt, 1.0);
        }
        for (int k = 0; k < ins.poles; ++k) {
            lp[k] += lpA * (sample - lp[k]);
            sample = lp[k];
        }
        if (ins.highpass > 0) {
            for (int k = 0; k < ins.poles; ++k) {
                hpOut[k] = hpA * (hpOut[k] + sample - hpIn[k]);
                hpIn[k] = sample;
                sample = hpOut[k];
            }
        }
        sample *= envelope(ins, t, gate);
        left[start + i] += sample * gl;
        right[start + i] += sample * gr;
    }
}

// Gain of a look-ahead peak limiter: for every frame, the factor that keeps
// `scale` times the louder channel at or under `ceiling`. The gain starts to
// fall 5 ms before a peak (the mean of the look-ahead minimum over 5 ms, which
// never exceeds what any frame in reach needs) and recovers with `release`. A
// loop is treated as a circle, so its seam sees the same gain from both sides.
std::vector<double> limiterGain(const Recipe& r, const std::vector<double>& left,
                                const std::vector<double>& right, double scale, double ceiling) {
    const long n = long(left.size());
    const long ahead = std::max(1L, long(0.005 * r.rate));
    // Frames before the start the release runs over first: the end of a loop
    // (round and round again if the loop is short), or silence that needs no gain.
    const long warm = ahead + (r.loop ? long(10.0 * r.limitRelease * r.rate) : 0);
    std::vector<double> need(size_t(n), 1.0);
    for (long i = 0; i < n; ++i) {
        const double level =
            scale * std::max(std::fabs(left[size_t(i)]), std::fabs(right[size_t(i)]));
        if (level > ceiling) need[size_t(i)] = ceiling / level;
    }
    auto needAt = [&](long j) {
        if (r.loop) return need[size_t(((j % n) + n) % n)];
        return j < 0 || j >= n ? 1.0 : need[size_t(j)];
    };
    // held[i + warm]: the least need from frame i to i + ahead, then let go slowly.
    std::vector<double> held(size_t(n + warm), 1.0);
    std::vector<long> window;  // frames whose need rises from front to back
    size_t front = 0;
    const double letGo = 1.0 - std::exp(-1.0 / (r.limitRelease * r.rate));
    double gain = 1.0;
    for (long j = -warm; j < n + ahead; ++j) {
        const double v = needAt(j);
        while (window.size() > front && needAt(window.back()) >= v) window.pop_back();
        window.push_back(j);
        const long i = j - ahead;
        if (i < -warm) continue;
        while (window[front] < i) ++front;
        gain = std::min(needAt(window[front]), gain + (1.0 - gain) * letGo);
        held[size_t(i + warm)] = gain;
    }
    std::vector<double> out(static_cast<size_t>(n));
    double sum = 0.0;
    for (long k = -ahead; k < 0; ++k) sum += held[size_t(k + warm)];
    for (long i = 0; i < n; ++i) {
        sum += held[size_t(i + warm)];
        out[size_t(i)] = std::min(sum / double(ahead + 1), need[size_t(i)]);
        sum -= held[size_t(i - ahead + warm)];
    }
    return out;
}

// What the level stage did to a mix, in dB.
struct Levelling {
    double scaleDb = 0.0;       // gain over the whole mix
    double limitedDb = 0.0;     // most the limiter took from any frame on top of it
    double limitedShare = 0.0;  // share of the frames it took more than 1 dB from
};

// Scales the mix to the recipe's level: its peak, its RMS under the peak, or
// with a limiter its RMS whatever the peaks.
Levelling normalise(const Recipe& r, std::vector<double>& left, std::vector<double>& right) {
    const size_t length = left.size();
    double peak = 0.0, sumSquares = 0.0;
    for (size_t i = 0; i < length; ++i) {
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        sumSquares += left[i] * left[i] + right[i] * right[i];
    }
    if (peak <= 0) return {};
    const double ceiling = std::pow(10.0, r.peakDb / 20.0);
    double scale = ceiling / peak;
    std::vector<double> gain;
    if (r.rmsDb < 0) {
        const double target = std::pow(10.0, r.rmsDb / 20.0);
        const double rms = std::sqrt(sumSquares / (2.0 * double(length)));
        scale = std::min(scale, target / rms);
        if (r.limitRelease > 0) {
            // Limiting takes a little level away; a few rounds find the scale
            // whose limited mix sits at the target.
            scale = target / rms;
            for (int round = 0; round < 8; ++round) {
                gain = limiterGain(r, left, right, scale, ceiling);
                double s = 0.0;
                for (size_t i = 0; i < length; ++i)
                    s += gain[i] * gain[i] * (left[i] * left[i] + right[i] * right[i]);
                const double got = scale * std::sqrt(s / (2.0 * double(length)));
                if (std::fabs(got / target - 1.0) < 1e-4) break;
                scale *= target / got;
            }
            gain = limiterGain(r, left, right, scale, ceiling);
        }
    }
    Levelling done;
    done.scaleDb = 20.0 * std::log10(scale);
    double least = 1.0;
    size_t limited = 0;
    for (size_t i = 0; i < length; ++i) {
        const double g = gain.empty() ? scale : scale * gain[i];
        if (!gain.empty()) {
            least = std::min(least, gain[i]);
            if (gain[i] < 0.891) ++limited;  // -1 dB
        }
        left[i] *= g;
        right[i] *= g;
    }
    done.limitedDb = 20.0 * std::log10(1.0 / least);
    done.limitedShare = double(limited) / double(length);
    return done;
}

Levelling render(const Recipe& r, std::vector<double>& left, std::vector<double>& right) {
    const double secondsPerBeat = 60.0 / r.tempo;
    const size_t length = size_t(std::llround(r.lengthBeats * secondsPerBeat * r.rate));
    left.assign(length, 0.0);
    right.assign(length, 0.0);
    Noise noise{r.seed * 0x9E3779B97F4A7C15ULL + 1};
    for (const auto& pl : r.placements) {
        const Pattern& p = r.patterns.at(pl.pattern);
        const Instrument& ins = r.instruments.at(p.instrument);
        double patternBeats = 0.0;
        for (const auto& n : p.notes) patternBeats += n.beats;
        for (int rep = 0; rep < pl.count; ++rep) {
            double beat = pl.beat + rep * patternBeats;
            for (const auto& n : p.notes) {
                const size_t start = size_t(std::llround(beat * secondsPerBeat * r.rate));
                const double gate = std::min(n.beats * secondsPerBeat * ins.legato, kMaxSeconds);
                if (start >= length) break;  // past the end: never heard
                for (int pitch : n.pitches) {
                    double m = pitch + (n.hit ? 0 : pl.transpose);
                    double g = n.glideTo >= 0 ? n.glideTo + pl.transpose : -1.0;
                    renderVoice(r, ins, m, g, start, gate, n.velocity * pl.velocity, noise, left,
                                right);
                }
                beat += n.beats;
            }
        }
    }
    if (r.echoTime > 0 && r.echoMix > 0) {
        const size_t d = size_t(r.echoTime * r.rate);
        const double fb = r.echoFeedback;
        // Long enough for the echoes to die below -60 dB.
        const double repeats = fb > 0 ? std::ceil(std::log(0.001) / std::log(fb)) + 1 : 1;
        const size_t tail = size_t(std::min(r.echoTime * repeats, kMaxEchoTail) * r.rate) + d;
        left.resize(left.size() + tail, 0.0);
        right.resize(right.size() + tail, 0.0);
        std::vector<double> el(left.size(), 0.0), er(right.size(), 0.0);
        for (size_t i = d; i < left.size(); ++i) {
            el[i] = right[i - d] + fb * er[i - d];
            er[i] = left[i - d] + fb * el[i - d];
        }
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] += r.echoMix * el[i];
            right[i] += r.echoMix * er[i];
        }
    }
    if (r.loop) {
        // Fold everything that rings past the end back onto the start.
        for (size_t i = length; i < left.size(); ++i) {
            left[i % length] += left[i];
            right[i % length] += right[i];
        }
    }
    left.resize(length);
    right.resize(length);
    if (r.fade > 0) {
        const size_t f = std::min(length, size_t(r.fade * r.rate));
        for (size_t i = 0; i < f; ++i) {
            const double g = double(i) / double(f);
            left[length - 1 - i] *= g * g;
            right[length - 1 - i] *= g * g;
        }
    }
    if (r.channels == 1)
        for (size_t i = 0; i < length; ++i) left[i] = right[i] = 0.5 * (left[i] + right[i]);
    return normalise(r, left, right);
}

void put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

bool writeWav(const std::string& path, const Recipe& r, const std::vector<double>& left,
              const std::vector<double>& right) {
    const uint32_t channels = uint32_t(r.channels);
    const uint32_t dataBytes = uint32_t(left.size() * channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(channels));
    put32(out, uint32_t(r.rate));
    put32(out, uint32_t(r.rate) * channels * 2);
    put16(out, uint16_t(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    auto pcm = [](double v) {
        return uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    };
    for (size_t i = 0; i < left.size(); ++i) {
        put16(out, pcm(left[i]));
        if (channels == 2) put16(out, pcm(right[i]));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    return bool(file);
}

}  // namespace

constexpr const char* kUsage =
    "usage: sortfall-synth RECIPE OUT.wav [--info]\n"
    "       sortfall-synth --stats FILE.wav\n"
    "Renders a sound recipe (see sound/README.md) to a 16-bit PCM WAV file; --info lists\n"
    "the pattern lengths. --stats prints the length, levels, share of energy in\n"
    "200-2000 Hz and the edges of a 16-bit WAV file.\n";

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc == 3 && std::string(argv[1]) == "--stats") {
        soundstats::Sound sound;
        std::string why;
        if (!soundstats::readWav(argv[2], sound, why)) {
            std::fprintf(stderr, "sortfall-synth: %s\n", why.c_str());
            return 1;
        }
        std::fputs(soundstats::describe(sound).c_str(), stdout);
        return 0;
    }
    const bool info = argc == 4 && std::string(argv[3]) == "--info";
    if (argc != 3 && !info) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "sortfall-synth: cannot open recipe %s\n", argv[1]);
        return 1;
    }
    Recipe recipe;
    Error err;
    if (!parseRecipe(in, recipe, err)) {
        std::fprintf(stderr, "sortfall-synth: %s: %s\n", argv[1], err.message.c_str());
        return 1;
    }
    if (info) {
        for (const auto& [name, pattern] : recipe.patterns) {
            double beats = 0.0;
            for (const auto& n : pattern.notes) beats += n.beats;
            std::fprintf(stderr, "%-12s %-8s %g beats\n", name.c_str(), pattern.instrument.c_str(),
                         beats);
        }
    }
    std::vector<double> left, right;
    const Levelling level = render(recipe, left, right);
    if (info)
        std::fprintf(stderr,
                     "level        scaled by %.2f dB; the limiter took up to %.2f dB more, and "
                     "over 1 dB from %.1f %% of the sound\n",
                     level.scaleDb, level.limitedDb, 100.0 * level.limitedShare);
    if (!writeWav(argv[2], recipe, left, right)) {
        std::fprintf(stderr, "sortfall-synth: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
