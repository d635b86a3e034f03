/*
 * Builds sounds as float buffers and saves them as WAV files. The generators return a new buffer,
 * the envelopes, filters and level changes rewrite one in place, and mixInto and concat combine
 * several before writeWav rounds the result to 16 bits. Filters start from silence on each call;
 * the one state that outlives a call is the Noise object the caller passes in, so the order of
 * draws from it decides the samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

namespace soundgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The top 24 bits of the scrambled state become a fraction of at most 1 - 2^-24, which a float
// holds exactly, so the result cannot round up to 1.
float Noise::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    return float((v >> 40) * (1.0 / double(1ull << 24))) * 2.0f - 1.0f;
}

int samples(double seconds) { return int(std::lround(seconds * kRate)); }

// Counts semitones from A4: C#5 is -9 + 1 + 12 = 4, giving 440 * 2^(4/12), about 554.4 Hz. A name
// without an octave throws too, from the length check or from stoi.
double noteHz(const std::string& name) {
    static const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                              {'G', -2}, {'A', 0},  {'B', 2}};
    if (name.size() < 2 || !steps.count(name[0])) throw std::invalid_argument("bad note " + name);
    int semis = steps.at(name[0]);
    size_t i = 1;
    if (name[i] == '#') ++semis, ++i;
    else if (name[i] == 'b') --semis, ++i;
    int octave = std::stoi(name.substr(i));
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

double semitones(double hz, double steps) { return hz * std::pow(2.0, steps / 12.0); }

Buffer tone(double hz, double seconds, Shape shape, float volume, double glideTo, int maxHarmonics) {
    const int n = samples(seconds);
    Buffer out(n, 0.0f);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double f = glideTo > 0 ? hz + (glideTo - hz) * i / n : hz;
        // Summing the phase step by step keeps the wave continuous while f glides.
        phase += 2 * kPi * f / kRate;
        double s = 0;
        if (shape == Shape::Sine) {
            s = std::sin(phase);
        } else {
            // Harmonics stay under 19845 Hz to avoid aliasing: 1000 Hz gets 19, while 440 Hz would
            // get 45 but stops at the default 40. The fundamental is kept however high f is;
            // maxHarmonics must be at least 1 for the clamp to be valid.
            const int top = std::clamp(int(0.45 * kRate / f), 1, maxHarmonics);
            for (int k = 1; k <= top; ++k) {
                switch (shape) {
                    case Shape::Saw: s += std::sin(k * phase) / k * 0.6; break;
                    case Shape::Square:
                        if (k % 2) s += std::sin(k * phase) / k * 0.8;
                        break;
                    case Shape::Triangle:
                        if (k % 2) s += ((k / 2) % 2 ? -1 : 1) * std::sin(k * phase) / (double(k) * k) * 0.81;
                        break;
                    default: break;
                }
            }
        }
        out[i] = float(s) * volume;
    }
    return out;
}

void envelope(Buffer& b, double attack, double release) {
    const long n = long(b.size()), a = std::max(1, samples(attack)), r = std::max(1, samples(release));
    // The smaller ramp wins, so a clip shorter than attack plus release peaks below full level
    // instead of jumping.
    for (long i = 0; i < n; ++i) b[i] *= float(std::min({1.0, double(i) / a, double(n - i) / r}));
}

void decay(Buffer& b, double tau) {
    const double k = std::exp(-1.0 / (tau * kRate));
    double g = 1;
    for (float& s : b) s *= float(g), g *= k;
}

Buffer noise(double seconds, Noise& rng, float volume) {
    Buffer out(samples(seconds));
    for (float& s : out) s = rng.next() * volume;
    return out;
}

void lowpass(Buffer& b, double cutoff) {
    const double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    double y = 0;
    for (float& s : b) s = float(y += a * (s - y));
}

void highpass(Buffer& b, double cutoff) {
    const double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    double y = 0;
    for (float& s : b) {
        y += a * (s - y);
        s = float(s - y);
    }
}

void bandpass(Buffer& b, double centre, double q) {
    const double w = 2 * kPi * centre / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& s : b) {
        double x = s, y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        s = float(y);
    }
}

void mixInto(Buffer& dst, const Buffer& src, long at, float gain, bool wrap) {
    const long n = long(dst.size());
    if (n == 0) return;
    for (long i = 0; i < long(src.size()); ++i) {
        long j = at + i;
        // The remainder keeps its sign in C++, so n is added for negative positions: -3 in 10
        // samples becomes 7.
        if (wrap) j = ((j % n) + n) % n;
        else if (j < 0 || j >= n) continue;
        dst[j] += src[i] * gain;
    }
}

Buffer concat(const std::vector<Buffer>& parts) {
    Buffer out;
    for (const Buffer& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

float peak(const Buffer& b) {
    float p = 0;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

void normalise(Buffer& b, float target) {
    const float p = peak(b);
    // Silence has no peak to scale from; dividing by it would fill the buffer with NaN.
    if (p <= 0) return;
    for (float& s : b) s *= target / p;
}

void saturate(Buffer& b, float drive) {
    // Dividing by tanh(drive) keeps a sample of 1 at 1 whatever the drive, which must not be 0.
    const float norm = std::tanh(drive);
    for (float& s : b) s = std::tanh(s * drive) / norm;
}

void writeWav(const std::filesystem::path& file, const Buffer& b) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) { out.put(char(v & 0xff)), out.put(char(v >> 8)); };
    const std::uint32_t bytes = std::uint32_t(b.size() * 2);
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVE", 4);
    out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    out.write("data", 4), u32(bytes);
    for (float s : b) {
        // Scaling by 32767 on both sides keeps the wave symmetric: -1 becomes -32767, not -32768.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(std::uint16_t(std::int16_t(v)));
    }
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace soundgen
