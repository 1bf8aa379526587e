#!/usr/bin/env python3
"""Finds the game's music and sound effects in a recording of its sound output.

    check-sound.py RECORDING.raw   (float32 stereo 48 kHz, as SDL's disk audio driver writes it)

The recording and the clips of assets/audio are turned into loudness envelopes (10 ms steps)
with sox. The music loop is found where its envelope correlates best with the recording's, and
again one loop length later; with the music taken out, the loud bursts that remain are the
effects, each named after the clip whose envelope fits it best."""
import math
import os
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 4000
STEP = RATE // 100  # 10 ms


def samples(args):
    raw = subprocess.run(["sox"] + args + ["-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE), "-"],
                         check=True, capture_output=True).stdout
    return struct.unpack("<%dh" % (len(raw) // 2), raw)


def envelope(x):
    return [math.sqrt(sum(v * v for v in x[i:i + STEP]) / STEP) for i in range(0, len(x) - STEP + 1, STEP)]


def corr(a, b):
    n = len(a)
    ma, mb = sum(a) / n, sum(b) / n
    num = sum((p - ma) * (q - mb) for p, q in zip(a, b))
    da = math.sqrt(sum((p - ma) ** 2 for p in a))
    db = math.sqrt(sum((q - mb) ** 2 for q in b))
    return num / (da * db) if da > 0 and db > 0 else 0.0


def main():
    rec = envelope(samples(["-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2", "-r", "48000", sys.argv[1]]))
    audio = os.path.join(ROOT, "assets", "audio")
    clip = lambda name: envelope(samples([os.path.join(audio, name + ".ogg")]))
    music = clip("Music")
    probe = music[:800]  # the first 8 s of the loop
    best = max(range(0, len(rec) - len(probe)), key=lambda lag: corr(rec[lag:lag + len(probe)], probe))
    c0 = corr(rec[best:best + len(probe)], probe)
    # Every start of the loop in the recording, at the same phase.
    starts = range(best % len(music), len(rec) - len(probe) + 1, len(music))
    print("music: %d loop starts, every %.2f s from %.2f s; correlations %s"
          % (len(starts), len(music) / 100, starts[0] / 100,
             " ".join("%.2f" % corr(rec[s:s + len(probe)], probe) for s in starts)))
    # Take the music out: its envelope at the found phase, scaled to the recording.
    quiet = [v for v in rec if v > 0]
    scale = sum(rec[best:best + len(probe)]) / max(1e-9, sum(probe))
    residual = [max(0.0, v - scale * music[(i - best) % len(music)]) for i, v in enumerate(rec)]
    floor = sorted(residual)[len(residual) // 2]
    threshold = max(floor * 6, max(quiet) * 0.08 if quiet else 0)
    effects = ["Hit", "Death", "AttackSuccess", "AttackFailed", "Lose", "Water", "Win", "ExternalHit", "Score"]
    shapes = {name: clip(name) for name in effects}
    found, i = [], 0
    while i < len(residual):
        if residual[i] > threshold:
            window = residual[max(0, i - 2):i + 60]
            name = max(effects, key=lambda n: corr(window[:len(shapes[n])], shapes[n][:len(window)])
                       if min(len(window), len(shapes[n])) > 3 else -1)
            found.append((i / 100, name))  # the best-fitting clip: a rough guess for short ones
            i += 25
        else:
            i += 1
    print("effects: %d bursts above the music" % len(found))
    for t, name in found:
        print("  %6.2f s  %s" % (t, name))
    return 0 if c0 > 0.5 and found else 1


if __name__ == "__main__":
    sys.exit(main())
