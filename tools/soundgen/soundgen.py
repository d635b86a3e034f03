#!/usr/bin/env python3
"""Writes the game's sound clips: one WAV file per clip field of the sound controller.

Every clip is synthesised from simple tones and seeded noise, so the same run always writes
the same bytes. Files are 22050 Hz, mono, 16-bit PCM. The five music tracks are a whole
number of bars long and start and end on silence, so the music source can loop them without
a click; the effects are short one-shots.

    python3 tools/soundgen/soundgen.py [OUTPUT_DIR]     # default: assets/sounds

Standard library only.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050  # samples per second
PEAK = 0.8    # full scale of the mix, before conversion to 16 bits


def note(name):
    """Frequency in Hz of a note name such as "A4" or "C#5" (equal temperament, A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base, octave = name[:-1], int(name[-1])
    semis = steps[base[0]] + (1 if base.endswith("#") else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, n, attack=0.01, release=0.05):
    """Linear attack and release, in seconds, so every tone starts and ends at zero."""
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    return min(1.0, i / a, (n - i) / r)


def tone(freq, seconds, wave_shape="sine", volume=1.0, attack=0.01, release=0.05, glide_to=None):
    """One tone; glide_to slides the pitch linearly to another frequency over its length."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = freq if glide_to is None else freq + (glide_to - freq) * i / n
        phase += 2 * math.pi * f / RATE
        if wave_shape == "sine":
            s = math.sin(phase)
        elif wave_shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
        elif wave_shape == "triangle":
            s = 2 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(wave_shape)
        out.append(s * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, rng, volume=1.0, decay=None, attack=0.005, release=0.02):
    """White noise; decay (seconds) makes it fall off exponentially."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        s = rng.uniform(-1, 1) * volume * envelope(i, n, attack, release)
        if decay:
            s *= math.exp(-i / (decay * RATE))
        out.append(s)
    return out


def lowpass(samples, amount):
    """One-pole low-pass filter; amount 0 to 1, higher keeps more of the highs."""
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def at(offset_seconds, samples):
    return silence(offset_seconds) + samples


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def melody(notes, beat, shape, volume):
    """notes: (name or None for a rest, beats)."""
    parts = []
    for name, beats in notes:
        length = beats * beat
        parts.append(silence(length) if name is None else tone(note(name), length, shape, volume, release=0.04))
    return concat(*parts)


def music(lead, bass, beat, lead_shape="triangle", bass_shape="sine"):
    return mix(melody(lead, beat, lead_shape, 0.45), melody(bass, beat, bass_shape, 0.35))


def clip_tracks():
    rng = random.Random(20240)
    q = 0.25  # seconds per beat at 240 beats per minute
    tracks = {}

    # Music: 16 beats (4 s) each, ending on a rest so the loop point is silent.
    tracks["menuMusic"] = music(
        [("C5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("F5", 1), ("A5", 1), ("G5", 2),
         ("E5", 1), ("D5", 1), ("C5", 1), ("D5", 1), ("E5", 2), ("C5", 1), (None, 1)],
        [("C3", 4), ("F3", 4), ("G3", 4), ("C3", 3), (None, 1)], q)
    tracks["ingameMusic"] = music(
        [("A4", 1), ("A4", 1), ("C5", 1), ("A4", 1), ("D5", 1), ("C5", 1), ("A4", 2),
         ("G4", 1), ("A4", 1), ("C5", 1), ("E5", 1), ("D5", 2), ("A4", 1), (None, 1)],
        [("A2", 2), ("A2", 2), ("D3", 2), ("D3", 2), ("G2", 2), ("G2", 2), ("A2", 3), (None, 1)], q,
        lead_shape="square")
    tracks["ingameSound1"] = music(
        [("E5", 1), ("G5", 1), ("B5", 1), ("G5", 1), ("A5", 2), ("G5", 1), ("E5", 1),
         ("D5", 1), ("E5", 1), ("G5", 2), ("E5", 2), ("D5", 1), (None, 1)],
        [("E3", 4), ("C3", 4), ("D3", 4), ("E3", 3), (None, 1)], q)
    tracks["ingameSound2"] = music(
        [("D5", 2), ("F5", 1), ("A5", 1), ("G5", 2), ("F5", 1), ("E5", 1),
         ("D5", 1), ("C5", 1), ("D5", 2), ("A4", 2), ("D5", 1), (None, 1)],
        [("D3", 2), ("A2", 2), ("G2", 2), ("C3", 2), ("D3", 2), ("F3", 2), ("D3", 3), (None, 1)], q,
        lead_shape="square")
    tracks["ingameSound3"] = music(
        [("G4", 1), ("B4", 1), ("D5", 1), ("G5", 1), ("F#5", 1), ("D5", 1), ("B4", 2),
         ("C5", 1), ("E5", 1), ("D5", 1), ("B4", 1), ("A4", 2), ("G4", 1), (None, 1)],
        [("G2", 4), ("D3", 4), ("C3", 4), ("G2", 3), (None, 1)], q)

    # Effects.
    tracks["btnClickSound"] = tone(1800, 0.04, "square", 0.5, attack=0.001, release=0.03)
    tracks["coinSound"] = concat(tone(note("B5"), 0.08, "square", 0.4, release=0.02),
                                 tone(note("E6"), 0.22, "square", 0.4, release=0.15))
    tracks["checkPointSound"] = mix(tone(note("C6"), 0.5, "sine", 0.5, release=0.4),
                                    at(0.1, tone(note("G6"), 0.5, "sine", 0.4, release=0.4)))
    tracks["gameOverMusic"] = concat(*(tone(note(n), 0.3, "triangle", 0.6, release=0.1)
                                       for n in ("G4", "F#4", "F4")), tone(note("E4"), 0.8, "triangle", 0.6, release=0.5))
    tracks["gameComplete"] = concat(*(tone(note(n), 0.15, "square", 0.35, release=0.05)
                                      for n in ("C5", "E5", "G5", "C6")), tone(note("G5"), 0.15, "square", 0.35),
                                    tone(note("C6"), 0.6, "square", 0.35, release=0.4))
    tracks["carHorn"] = lowpass(mix(tone(415, 0.6, "square", 0.3, release=0.05),
                                    tone(523, 0.6, "square", 0.3, release=0.05)), 0.3)
    tracks["girlDeathVoice"] = lowpass(tone(900, 0.6, "triangle", 0.7, release=0.2, glide_to=420), 0.5)
    tracks["manDeathVoice"] = lowpass(tone(320, 0.7, "triangle", 0.8, release=0.25, glide_to=140), 0.4)
    tracks["goodJobSound"] = lowpass(concat(tone(note("E4"), 0.25, "triangle", 0.7, release=0.08),
                                            tone(note("A4"), 0.4, "triangle", 0.7, release=0.2, glide_to=note("C5"))), 0.5)
    claps = [at(0.03 + 0.12 * k + rng.uniform(0, 0.05), noise(0.06, rng, 0.6, decay=0.015)) for k in range(12)]
    tracks["clappingSound"] = lowpass(mix(*claps), 0.6)
    tracks["fireWorksSound"] = mix(tone(1200, 0.5, "sine", 0.3, release=0.05, glide_to=2400),
                                   at(0.5, lowpass(noise(1.0, rng, 0.9, decay=0.25), 0.5)))
    tracks["blastSound"] = lowpass(noise(1.0, rng, 1.0, decay=0.2), 0.15)
    crackles = [at(rng.uniform(0, 1.4), noise(0.02, rng, 0.7, decay=0.005)) for _ in range(40)]
    tracks["fireSound"] = mix(lowpass(noise(1.5, rng, 0.25, attack=0.2, release=0.3), 0.05), *crackles)
    return tracks


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = PEAK / peak if peak > 1.0 else PEAK
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, samples in clip_tracks().items():
        path = os.path.join(out, name + ".wav")
        write(path, samples)
        print(f"{os.path.normpath(path)}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
