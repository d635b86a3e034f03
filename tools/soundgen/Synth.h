#pragma once
// The building blocks of the sound generator: mono sample buffers at one rate, a seeded noise
// source, tones, envelopes, filters, and a loop-aware mix. Everything is deterministic: the
// same calls give the same samples on every machine (no library random distributions).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;  // samples per second of every clip

using Buffer = std::vector<float>;

/// A small deterministic generator (xorshift64*), so that noise is the same everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    /// Uniform in [-1, 1).
    float next();
    /// Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

private:
    std::uint64_t state_;
};

int samples(double seconds);
double noteHz(const std::string& name);  // "A4", "C#5", "Bb3" in equal temperament, A4 = 440 Hz
double semitones(double hz, double steps);

enum class Shape { Sine, Triangle, Saw, Square };

/// A band-limited tone (at most maxHarmonics harmonics, all below 0.45 × rate), with an
/// optional linear glide to glideTo Hz.
Buffer tone(double hz, double seconds, Shape shape, float volume, double glideTo = 0, int maxHarmonics = 40);
/// Attack and release (seconds) applied in place; the sound starts and ends at zero.
void envelope(Buffer& b, double attack, double release);
/// Exponential decay with the given time constant (seconds), in place.
void decay(Buffer& b, double tau);
Buffer noise(double seconds, Noise& rng, float volume);

/// One-pole filters; cutoff in Hz.
void lowpass(Buffer& b, double cutoff);
void highpass(Buffer& b, double cutoff);
/// A resonant band-pass (biquad), q about 0.5 to 10.
void bandpass(Buffer& b, double centre, double q);

/// Adds src into dst starting at sample `at`; with wrap, what runs past the end continues
/// from the start (so a loop's tails carry over its seam).
void mixInto(Buffer& dst, const Buffer& src, long at, float gain = 1, bool wrap = false);
Buffer concat(const std::vector<Buffer>& parts);
float peak(const Buffer& b);
/// Scales so that the loudest sample is `target` (0 to 1).
void normalise(Buffer& b, float target);
/// Soft saturation, for a rougher engine or a crunch.
void saturate(Buffer& b, float drive);

/// Writes 16-bit PCM mono WAV at kRate; samples are clamped to [-1, 1].
void writeWav(const std::filesystem::path& file, const Buffer& b);

}  // namespace soundgen
