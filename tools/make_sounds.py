#!/usr/bin/env python3
"""Writes the program's sound effects into resources/Media.

Six short mono 16-bit .wav files made from sine tones, sweeps and a little
seeded noise, so the output is the same on every run:

  clickerx.wav  a soft click (the mouse enters a module label)
  copy.wav      two rising blips
  paste.wav     two falling blips
  clean.wav     a brief swish (the Output Log is cleared)
  clear.wav     a falling sweep (a list or sheet is cleared)
  error.wav     two low buzzes (a warning question)

Usage: tools/make_sounds.py [output folder]
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(i, n, attack=0.004, release=0.03):
    """Linear attack and release in seconds, so no effect starts or ends with a pop."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def tone(freq, seconds, volume=0.45, harmonics=(1.0,), release=0.03):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        out.append(volume * v / sum(harmonics) * envelope(i, n, release=release))
    return out


def sweep(f0, f1, seconds, volume=0.4):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(volume * math.sin(phase) * envelope(i, n, release=0.06))
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def click():
    n = int(0.018 * RATE)
    rng = random.Random(7)
    out = []
    for i in range(n):
        decay = math.exp(-i / (0.0025 * RATE))
        v = 0.6 * math.sin(2 * math.pi * 2400 * i / RATE) + 0.4 * rng.uniform(-1, 1)
        out.append(0.5 * v * decay)
    return out


def swish():
    n = int(0.26 * RATE)
    rng = random.Random(11)
    out = []
    low = 0.0
    for i in range(n):
        # Noise through a one-pole low-pass filter whose corner rises and falls.
        x = i / n
        alpha = 0.05 + 0.5 * math.sin(math.pi * x)
        low += alpha * (rng.uniform(-1, 1) - low)
        out.append(0.5 * low * math.sin(math.pi * x))
    return out


def buzz(freq, seconds, volume=0.35):
    # Odd harmonics give a soft square-like tone.
    return tone(freq, seconds, volume, harmonics=(1.0, 0.0, 0.33, 0.0, 0.2), release=0.02)


SOUNDS = {
    "clickerx.wav": click,
    "copy.wav": lambda: tone(880, 0.05) + silence(0.02) + tone(1320, 0.07),
    "paste.wav": lambda: tone(1320, 0.05) + silence(0.02) + tone(880, 0.07),
    "clean.wav": swish,
    "clear.wav": lambda: sweep(900, 280, 0.18),
    "error.wav": lambda: buzz(196, 0.12) + silence(0.05) + buzz(196, 0.16),
}


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "Media"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(folder / name, make())
        print(folder / name)


if __name__ == "__main__":
    main()
