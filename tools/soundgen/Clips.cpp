#include "Clips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace soundgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Loudest sample of each kind of clip: music under the effects' peaks, the vehicle's running
// loops lower still (their sources also scale them), nothing near full scale.
constexpr float kMusicPeak = 0.42f, kEffectPeak = 0.4f, kLoopPeak = 0.5f;

/// Filters a loop as if it had been playing for a while: the filter runs over two copies and
/// the second is kept, so its state at the seam matches the start.
Buffer circular(const Buffer& loop, const std::function<void(Buffer&)>& filter) {
    Buffer twice = concat({loop, loop});
    filter(twice);
    return Buffer(twice.begin() + long(loop.size()), twice.end());
}

Buffer shaped(Buffer b, double attack, double release) {
    envelope(b, attack, release);
    return b;
}

// ---------------------------------------------------------------- music

struct Song {
    double bpm;
    std::string root;  // the key's root note in the bass octave, e.g. "A2"
    bool minor;
    std::vector<int> partA, partB;  // scale degrees (0-based) of one chord per bar, four bars each
    Shape lead;
    float drums;  // 0 for none
    std::uint64_t seed;
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

/// Semitones above the root of a scale degree (any integer; wraps by octaves).
int degree(const Song& s, int d) {
    const int* scale = s.minor ? kMinor : kMajor;
    int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return scale[d - oct * 7] + 12 * oct;
}

Buffer kick(float v) {
    Buffer b = tone(110, 0.35, Shape::Sine, v, 38);
    decay(b, 0.09);
    envelope(b, 0.002, 0.05);
    return b;
}
Buffer snare(Noise& rng, float v) {
    Buffer n = noise(0.22, rng, v * 0.8f);
    bandpass(n, 1800, 0.7);
    decay(n, 0.05);
    Buffer t = tone(190, 0.22, Shape::Triangle, v * 0.5f, 150, 6);
    decay(t, 0.04);
    mixInto(n, t, 0);
    envelope(n, 0.001, 0.05);
    return n;
}
Buffer hat(Noise& rng, float v) {
    Buffer n = noise(0.06, rng, v);
    highpass(n, 7000);
    decay(n, 0.015);
    envelope(n, 0.001, 0.02);
    return n;
}

/// A whole number of bars, a minute or more, built on a circle so that it loops seamlessly:
/// bass and pad from the first bar, drums from the second, the lead from the ninth, the
/// second part's chords in bars 17 to 24.
Buffer music(const Song& s) {
    const double beat = 60.0 / s.bpm, bar = 4 * beat;
    const int bars = 8 * int(std::ceil(60.0 / (8 * bar)));
    Buffer out(samples(bars * bar), 0.0f);
    const long length = long(out.size());
    Noise rng(s.seed);
    const double rootHz = noteHz(s.root);
    auto at = [&](double t) { return std::lround(t * kRate) % length; };

    // Each two-bar lead phrase is drawn once per part and repeated with a changed ending.
    std::map<int, std::vector<int>> phrases;  // first bar of a phrase -> 16 eighth-note steps (-99 rest)
    auto phrase = [&](int firstBar) -> const std::vector<int>& {
        int part = (firstBar / 8) % 4 == 2 ? 1 : 0, slot = (firstBar % 8) / 2;
        int key = part * 10 + (slot % 2);
        if (!phrases.count(key)) {
            std::vector<int> p(16);
            int pos = 7 + int(rng.range(0, 3));
            for (int i = 0; i < 16; ++i) {
                bool rest = (i % 4 == 3 && rng.next() > 0.2f) || rng.next() > 0.75f;
                pos = std::clamp(pos + int(std::lround(rng.range(-2.4f, 2.4f))), 4, 13);
                p[i] = rest ? -99 : pos;
            }
            p[15] = -99;
            phrases[key] = p;
        }
        return phrases[key];
    };

    for (int b = 0; b < bars; ++b) {
        const bool partB = (b / 8) % 4 == 2;
        const std::vector<int>& chords = partB ? s.partB : s.partA;
        const int chord = chords[b % 4];
        const double t0 = b * bar;

        // Bass: the chord's root on the beat, its fifth on the off-beat of beat 3.
        for (int q = 0; q < 4; ++q) {
            int semis = degree(s, chord) + (q == 2 ? 0 : 0);
            double hz = semitones(rootHz, semis);
            Buffer n = shaped(tone(hz, beat * 0.9, Shape::Saw, 0.5f, 0, 12), 0.01, 0.12);
            lowpass(n, 500);
            mixInto(out, n, at(t0 + q * beat), 1, true);
            if (q == 2) {
                Buffer f = shaped(tone(semitones(hz, 7), beat * 0.4, Shape::Saw, 0.35f, 0, 12), 0.01, 0.08);
                lowpass(f, 500);
                mixInto(out, f, at(t0 + 2.5 * beat), 1, true);
            }
        }
        // Pad: the triad an octave and a half up, soft attack, held for the bar.
        for (int k = 0; k < 3; ++k) {
            double hz = semitones(rootHz, 12 + degree(s, chord + 2 * k));
            Buffer n = shaped(tone(hz, bar * 1.05, Shape::Triangle, 0.16f, 0, 9), bar * 0.3, bar * 0.35);
            mixInto(out, n, at(t0), 1, true);
        }
        // Drums.
        if (s.drums > 0 && b >= 1) {
            mixInto(out, kick(s.drums), at(t0), 1, true);
            mixInto(out, kick(s.drums * 0.9f), at(t0 + 2 * beat), 1, true);
            if (b % 2 == 1) mixInto(out, kick(s.drums * 0.6f), at(t0 + 3.5 * beat), 1, true);
            mixInto(out, snare(rng, s.drums * 0.7f), at(t0 + beat), 1, true);
            mixInto(out, snare(rng, s.drums * 0.7f), at(t0 + 3 * beat), 1, true);
            for (int e = 0; e < 8; ++e)
                mixInto(out, hat(rng, s.drums * (e % 2 ? 0.25f : 0.4f)), at(t0 + e * beat / 2), 1, true);
        }
        // Lead, from the ninth bar: eighth notes of the phrase, on scale degrees above the root.
        if (b >= 8 && b % 2 == 0) {
            const std::vector<int>& p = phrase(b);
            const bool answer = (b % 8) >= 4;
            for (int i = 0; i < 16; ++i) {
                int step = p[i];
                if (answer && i >= 12) step = i == 14 ? chords[(b + 1) % 4] + 7 : -99;  // land on the chord
                if (step == -99) continue;
                double len = beat * 0.5 * ((i + 1 < 16 && p[i + 1] == -99) ? 1.8 : 0.95);
                double hz = semitones(rootHz, 24 + degree(s, step));
                Buffer n = shaped(tone(hz, len, s.lead, 0.22f, 0, 14), 0.008, len * 0.5);
                lowpass(n, 3500);
                mixInto(out, n, at(t0 + i * beat / 2), 1, true);
                Buffer echo = n;  // a quiet echo a dotted eighth later
                mixInto(out, echo, at(t0 + i * beat / 2 + beat * 0.75), 0.3f, true);
            }
        }
    }
    normalise(out, kMusicPeak);
    return out;
}

// ---------------------------------------------------------------- vehicle loops

/// One second of a diesel engine at idle, periodic in that second: a 40 Hz firing rhythm
/// with its harmonics and a chugging band of noise. The vehicle pack raises its pitch with
/// the engine speed (up to about 2.6 times).
Buffer engineLoop() {
    Noise rng(11);
    const int n = kRate;
    Buffer out(n, 0.0f);
    const int f0 = 40;
    double phases[48];
    for (double& p : phases) p = rng.range(0, float(2 * kPi));
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate, s = 0;
        for (int k = 1; k <= 48; ++k) {
            double amp = 1.0 / std::pow(k, 0.9);
            if (k == 2 || k == 3) amp *= 1.8;   // the low rumble
            if (k >= 8 && k <= 14) amp *= 1.5;  // a throaty band around 400 Hz
            s += amp * std::sin(2 * kPi * f0 * k * t + phases[k - 1]);
        }
        out[i] = float(s);
    }
    // Each firing pushes a burst of noise; the firing rhythm repeats every cycle of f0.
    Buffer chug = noise(1.0, rng, 1.0f);
    for (int i = 0; i < n; ++i) {
        double cycle = std::fmod(double(i) * f0 / kRate, 1.0);
        chug[i] *= float(std::exp(-cycle * 6));
    }
    chug = circular(chug, [](Buffer& b) { bandpass(b, 600, 0.8); });
    normalise(chug, peak(out) * 0.35f);
    mixInto(out, chug, 0);
    out = circular(out, [](Buffer& b) { lowpass(b, 2500); });
    saturate(out, 1.4f);
    normalise(out, kLoopPeak);
    return out;
}

/// One second of tyres sliding on tarmac: a squeal near 1.1 kHz that wavers, over hiss.
Buffer tyreSkid() {
    Noise rng(23);
    const int n = kRate;
    Buffer out(n, 0.0f);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Phase of 1100 Hz with a 6 Hz vibrato of ±35 Hz: whole cycles in the second.
        double ph = 2 * kPi * 1100 * t - 35.0 / 6.0 * std::cos(2 * kPi * 6 * t);
        double am = 0.75 + 0.25 * std::sin(2 * kPi * 3 * t);
        out[i] = float(am * (std::sin(ph) + 0.35 * std::sin(2 * ph) + 0.15 * std::sin(3 * ph)));
    }
    Buffer hiss = circular(noise(1.0, rng, 1.0f), [](Buffer& b) { bandpass(b, 2400, 1.5); });
    normalise(hiss, 0.6f);
    mixInto(out, hiss, 0);
    normalise(out, kLoopPeak);
    return out;
}

/// A reversing alarm: half a second of a 1 kHz beep, half a second of quiet.
Buffer reverseBeep() {
    Buffer out(kRate, 0.0f);
    Buffer beep = shaped(tone(1000, 0.5, Shape::Square, 1.0f, 0, 7), 0.005, 0.01);
    mixInto(out, beep, 0);
    normalise(out, kLoopPeak);
    return out;
}

// ---------------------------------------------------------------- impacts and the starter

/// A knock against a cone or a barrier: a short thud with a clank.
Buffer impactLight() {
    Noise rng(31);
    Buffer out = tone(95, 0.45, Shape::Sine, 1.0f, 45);
    decay(out, 0.07);
    Buffer burst = noise(0.45, rng, 0.7f);
    bandpass(burst, 900, 0.9);
    decay(burst, 0.04);
    mixInto(out, burst, 0);
    for (double hz : {523.0, 1231.0, 1873.0}) {
        Buffer ring = tone(hz, 0.45, Shape::Sine, 0.18f);
        decay(ring, 0.12);
        mixInto(out, ring, 0);
    }
    envelope(out, 0.001, 0.05);
    normalise(out, kEffectPeak);
    return out;
}

/// A hard crash: a deep thump, crunching metal and rattles settling.
Buffer impactHeavy() {
    Noise rng(37);
    Buffer out = tone(80, 1.1, Shape::Sine, 1.0f, 32);
    decay(out, 0.16);
    Buffer crunch = noise(1.1, rng, 1.0f);
    lowpass(crunch, 2200);
    decay(crunch, 0.18);
    mixInto(out, crunch, 0);
    for (int k = 0; k < 9; ++k) {
        Buffer rattle = noise(0.05, rng, 0.5f);
        bandpass(rattle, rng.range(1500, 4500), 2);
        decay(rattle, 0.012);
        mixInto(out, rattle, samples(0.06 + 0.09 * k + rng.range(0, 0.04f)), 0.8f / (1 + k * 0.3f));
    }
    saturate(out, 2.0f);
    envelope(out, 0.001, 0.25);
    normalise(out, kEffectPeak);
    return out;
}

/// A traffic cone knocked over: a hollow plastic bonk that drops in pitch, a slap, and the
/// cone rolling off in a few light taps.
Buffer hitCone() {
    Noise rng(43);
    Buffer out = tone(420, 0.4, Shape::Triangle, 0.8f, 260, 8);
    decay(out, 0.05);
    Buffer slap = noise(0.4, rng, 0.6f);
    bandpass(slap, 2600, 1.4);
    decay(slap, 0.015);
    mixInto(out, slap, 0);
    for (int k = 0; k < 3; ++k) {
        Buffer tap = tone(700 - 90 * k, 0.06, Shape::Triangle, 0.25f / (1 + k), 0, 6);
        decay(tap, 0.015);
        envelope(tap, 0.002, 0.02);
        mixInto(out, tap, samples(0.12 + 0.08 * k));
    }
    envelope(out, 0.001, 0.05);
    normalise(out, 0.3f);
    return out;
}

/// A concrete barrier struck: a dull, heavy thud with a short grit of stone, no ring.
Buffer hitBarrier() {
    Noise rng(47);
    Buffer out = tone(62, 0.6, Shape::Sine, 1.0f, 40);
    decay(out, 0.11);
    Buffer body = tone(150, 0.6, Shape::Triangle, 0.4f, 110, 6);
    decay(body, 0.06);
    mixInto(out, body, 0);
    Buffer grit = noise(0.6, rng, 0.7f);
    lowpass(grit, 1400);
    decay(grit, 0.05);
    mixInto(out, grit, 0);
    saturate(out, 1.5f);
    envelope(out, 0.001, 0.15);
    normalise(out, kEffectPeak);
    return out;
}

/// A crate, a bin or a road block hit: wood cracking and splintering, with a knock.
Buffer hitProp() {
    Noise rng(53);
    Buffer out = tone(110, 0.55, Shape::Sine, 0.7f, 70);
    decay(out, 0.06);
    for (int k = 0; k < 7; ++k) {
        Buffer crack = noise(0.04, rng, 1.0f);
        bandpass(crack, rng.range(700, 2600), 1.8);
        decay(crack, 0.008);
        mixInto(out, crack, samples(0.005 + 0.045 * k + rng.range(0, 0.02f)), 1.0f / (1 + 0.35f * k));
    }
    Buffer splinter = noise(0.55, rng, 0.12f);
    bandpass(splinter, 3200, 0.8);
    decay(splinter, 0.06);
    mixInto(out, splinter, samples(0.03));
    envelope(out, 0.001, 0.1);
    normalise(out, kEffectPeak);
    return out;
}

/// Metal grinding along a wall, for as long as the scrape lasts: a harsh band of noise that
/// rasps eight times a second, over a low rumble. Filtered on a circle so it loops cleanly.
Buffer wallScrape() {
    Noise rng(59);
    Buffer grind = circular(noise(1.0, rng, 1.0f), [](Buffer& b) { bandpass(b, 1900, 1.1); });
    Buffer rumble = circular(noise(1.0, rng, 1.0f), [](Buffer& b) { lowpass(b, 180); });
    normalise(grind, 1.0f);
    normalise(rumble, 0.6f);
    Buffer out(kRate, 0.0f);
    for (int i = 0; i < kRate; ++i) {
        double t = double(i) / kRate;
        double rasp = 0.65 + 0.35 * std::sin(2 * kPi * 8 * t) * std::sin(2 * kPi * 8 * t);
        out[i] = float(rasp * grind[i] + rumble[i]);
    }
    normalise(out, kLoopPeak);
    return out;
}

/// The starter turning the engine over, then the engine catching and settling to idle.
Buffer engineStart() {
    Noise rng(41);
    Buffer out(samples(1.4), 0.0f);
    for (int k = 0; k < 6; ++k) {
        Buffer crank = tone(160, 0.09, Shape::Saw, 0.5f, 120, 16);
        Buffer grind = noise(0.09, rng, 0.4f);
        bandpass(grind, 700, 1);
        mixInto(crank, grind, 0);
        envelope(crank, 0.005, 0.05);
        mixInto(out, crank, samples(0.11 * k));
    }
    // Catching: the idle's rumble from a quick rev down to 40 Hz.
    Buffer run(samples(0.75), 0.0f);
    double phase = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        double t = double(i) / kRate, f = 40 + 45 * std::exp(-t * 5);
        phase += 2 * kPi * f / kRate;
        double s = 0;
        for (int h = 1; h <= 16; ++h) s += std::sin(h * phase) / std::pow(h, 0.9) * (h == 2 || h == 3 ? 1.8 : 1);
        run[i] = float(s) * 0.35f;
    }
    lowpass(run, 2000);
    envelope(run, 0.02, 0.3);
    mixInto(out, run, samples(0.62));
    saturate(out, 1.3f);
    normalise(out, kEffectPeak);
    return out;
}

/// A truck's air horn: three reedy tones a minor chord apart, a little flat at the start.
/// The horn control fires it twice at once, so it peaks at 0.3: the pair stays at 0.6.
Buffer carHorn() {
    Buffer out(samples(0.8), 0.0f);
    for (double hz : {233.0, 277.0, 349.0}) {
        Buffer t = tone(hz * 0.97, 0.8, Shape::Saw, 0.4f, hz, 24);
        mixInto(out, t, 0);
    }
    lowpass(out, 2400);
    saturate(out, 1.6f);
    envelope(out, 0.03, 0.12);
    normalise(out, 0.3f);
    return out;
}

// ---------------------------------------------------------------- the other effects

Buffer melodyNotes(const std::vector<std::pair<std::string, double>>& notes, Shape shape, float v, double release) {
    std::vector<Buffer> parts;
    for (auto& [name, len] : notes) parts.push_back(shaped(tone(noteHz(name), len, shape, v, 0, 16), 0.005, release));
    return concat(parts);
}

Buffer voice(double from, double to, double seconds, double formant) {
    Buffer v = tone(from, seconds, Shape::Saw, 0.8f, to, 30);
    bandpass(v, formant, 1.2);
    Buffer body = tone(from, seconds, Shape::Triangle, 0.4f, to, 10);
    mixInto(v, body, 0);
    envelope(v, 0.03, seconds * 0.4);
    normalise(v, kEffectPeak);
    return v;
}

Buffer claps(std::uint64_t seed, int count, double spacing) {
    Noise rng(seed);
    Buffer out(samples(spacing * count + 0.3), 0.0f);
    for (int k = 0; k < count; ++k) {
        for (int hand = 0; hand < 3; ++hand) {  // a few people, not quite together
            Buffer c = noise(0.08, rng, 0.6f);
            bandpass(c, rng.range(900, 1600), 1.2);
            decay(c, 0.012);
            mixInto(out, c, samples(0.02 + spacing * k + rng.range(0, 0.05f)));
        }
    }
    normalise(out, kEffectPeak);
    return out;
}

const std::map<std::string, std::function<Clip()>>& makers() {
    static const std::map<std::string, std::function<Clip()>> m = [] {
        std::map<std::string, std::function<Clip()>> r;
        auto loop = [&](const std::string& name, std::function<Buffer()> f) {
            r[name] = [name, f] { return Clip{name, true, f()}; };
        };
        auto once = [&](const std::string& name, std::function<Buffer()> f) {
            r[name] = [name, f] { return Clip{name, false, f()}; };
        };

        loop("menuMusic", [] {
            return music({96, "C3", false, {0, 5, 3, 4}, {5, 3, 0, 4}, Shape::Triangle, 0.35f, 101});
        });
        loop("ingameMusic", [] {
            return music({124, "A2", true, {0, 5, 2, 6}, {3, 0, 4, 4}, Shape::Square, 0.8f, 202});
        });
        loop("ingameSound1", [] {
            return music({116, "E3", false, {0, 3, 4, 3}, {5, 4, 3, 4}, Shape::Saw, 0.75f, 303});
        });
        loop("ingameSound2", [] {
            return music({132, "D3", true, {0, 6, 5, 4}, {3, 4, 0, 0}, Shape::Square, 0.85f, 404});
        });
        loop("ingameSound3", [] {
            return music({108, "G2", false, {0, 4, 5, 3}, {3, 4, 5, 4}, Shape::Triangle, 0.7f, 505});
        });

        loop("engineLoop", engineLoop);
        loop("tyreSkid", tyreSkid);
        loop("reverseBeep", reverseBeep);
        once("impactLight", impactLight);
        once("impactHeavy", impactHeavy);
        once("hitCone", hitCone);
        once("hitBarrier", hitBarrier);
        once("hitProp", hitProp);
        loop("wallScrape", wallScrape);
        once("engineStart", engineStart);
        once("carHorn", carHorn);

        once("btnClickSound", [] {
            Buffer b = tone(1800, 0.035, Shape::Square, 0.6f, 1500, 8);
            envelope(b, 0.001, 0.025);
            normalise(b, 0.3f);
            return b;
        });
        once("coinSound", [] {
            Buffer b = melodyNotes({{"B5", 0.08}, {"E6", 0.3}}, Shape::Square, 0.4f, 0.2);
            normalise(b, 0.3f);
            return b;
        });
        once("checkPointSound", [] {
            Buffer a = shaped(tone(noteHz("C6"), 0.5, Shape::Sine, 0.5f), 0.005, 0.4);
            Buffer b = shaped(tone(noteHz("G6"), 0.5, Shape::Sine, 0.4f), 0.005, 0.4);
            Buffer out(samples(0.6), 0.0f);
            mixInto(out, a, 0), mixInto(out, b, samples(0.1));
            normalise(out, 0.3f);
            return out;
        });
        once("gameOverMusic", [] {
            Buffer b = melodyNotes({{"G4", 0.3}, {"F#4", 0.3}, {"F4", 0.3}, {"E4", 0.9}}, Shape::Triangle, 0.6f, 0.15);
            normalise(b, kEffectPeak);
            return b;
        });
        once("gameComplete", [] {
            Buffer b = melodyNotes({{"C5", 0.15}, {"E5", 0.15}, {"G5", 0.15}, {"C6", 0.15}, {"G5", 0.15}, {"C6", 0.7}},
                                   Shape::Square, 0.35f, 0.08);
            normalise(b, kEffectPeak);
            return b;
        });
        once("girlDeathVoice", [] { return voice(900, 420, 0.6, 1400); });
        once("manDeathVoice", [] { return voice(320, 140, 0.7, 700); });
        once("goodJobSound", [] {
            Buffer b = concat({voice(330, 330, 0.25, 1000), voice(440, 523, 0.45, 1100)});
            normalise(b, kEffectPeak);
            return b;
        });
        once("clappingSound", [] { return claps(20240, 12, 0.12); });
        once("fireWorksSound", [] {
            Noise rng(61);
            Buffer out(samples(1.6), 0.0f);
            Buffer whistle = shaped(tone(1200, 0.5, Shape::Sine, 0.3f, 2400), 0.02, 0.05);
            Buffer bang = noise(1.0, rng, 0.9f);
            lowpass(bang, 1800);
            decay(bang, 0.25);
            envelope(bang, 0.001, 0.2);
            mixInto(out, whistle, 0), mixInto(out, bang, samples(0.5));
            normalise(out, kEffectPeak);
            return out;
        });
        once("blastSound", [] {
            Noise rng(67);
            Buffer b = noise(1.2, rng, 1.0f);
            lowpass(b, 700);
            decay(b, 0.22);
            Buffer thump = tone(60, 1.2, Shape::Sine, 0.8f, 28);
            decay(thump, 0.2);
            mixInto(b, thump, 0);
            saturate(b, 2.0f);
            envelope(b, 0.001, 0.3);
            normalise(b, kEffectPeak);
            return b;
        });
        once("fireSound", [] {
            Noise rng(71);
            Buffer out = noise(1.5, rng, 0.3f);
            lowpass(out, 400);
            envelope(out, 0.2, 0.3);
            for (int k = 0; k < 40; ++k) {
                Buffer c = noise(0.02, rng, 0.7f);
                decay(c, 0.005);
                mixInto(out, c, samples(rng.range(0, 1.45f)));
            }
            normalise(out, kEffectPeak);
            return out;
        });
        return r;
    }();
    return m;
}
}  // namespace

std::vector<std::string> clipNames() {
    std::vector<std::string> names;
    for (auto& [name, f] : makers()) names.push_back(name);
    return names;
}

Clip makeClip(const std::string& name) {
    auto it = makers().find(name);
    if (it == makers().end()) throw std::invalid_argument("no clip named " + name);
    return it->second();
}

}  // namespace soundgen
