#!/usr/bin/env python3
"""Finds the game's music and sound effects in a recording of its sound output.

    check-sound.py RECORDING.raw   (float32 stereo 48 kHz, as SDL's disk audio driver writes it)

sox turns the recording and the clips of assets/audio into mono 4 kHz samples. The music loop is
found by its loudness envelope and then to the sample by its waveform; each repetition of the loop
is checked by the waveform's correlation there. With the music subtracted, the loud bursts that
remain are the effects, each named after the clip whose waveform matches best."""
import math
import os
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 4000
STEP = RATE // 100  # envelope steps of 10 ms
EFFECTS = ["Hit", "Death", "AttackSuccess", "AttackFailed", "Lose", "Water", "Win", "ExternalHit", "Score"]


def samples(args):
    raw = subprocess.run(["sox"] + args + ["-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1", "-r", str(RATE), "-"],
                         check=True, capture_output=True).stdout
    return list(struct.unpack("<%df" % (len(raw) // 4), raw))


def envelope(x):
    return [math.sqrt(sum(v * v for v in x[i:i + STEP]) / STEP) for i in range(0, len(x) - STEP + 1, STEP)]


def ncc(a, b):
    """Normalised correlation of two equally long lists (no mean removal: audio is centred)."""
    num = sum(p * q for p, q in zip(a, b))
    da = math.sqrt(sum(p * p for p in a))
    db = math.sqrt(sum(q * q for q in b))
    return num / (da * db) if da > 0 and db > 0 else 0.0


def pearson(a, b):
    n = len(a)
    ma, mb = sum(a) / n, sum(b) / n
    return ncc([p - ma for p in a], [q - mb for q in b])


def best_lag(signal, probe, centre, radius):
    lags = range(max(0, centre - radius), min(len(signal) - len(probe), centre + radius) + 1)
    return max(((ncc(signal[l:l + len(probe)], probe), l) for l in lags), default=(0.0, centre))


def main():
    rec = samples(["-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2", "-r", "48000", sys.argv[1]])
    clip = lambda name: samples([os.path.join(ROOT, "assets", "audio", name + ".ogg")])
    music = clip("Music")
    loop = len(music)
    # The loop's phase: by envelope to 10 ms over its first 8 s, then by waveform to the sample.
    env, menv = envelope(rec), envelope(music)
    probe = menv[:800]
    coarse = max(range(0, len(env) - len(probe)), key=lambda l: pearson(env[l:l + len(probe)], probe)) * STEP
    excerpt = music[:RATE]  # one second
    _, phase = best_lag(rec, excerpt, coarse, STEP * 2)
    phase %= loop
    # Each second of the recording against the second of the loop that should be playing then
    # (a few samples of slack): the music is found where it is not drowned by effects.
    per_second = []
    for t in range(0, len(rec) - RATE + 1, RATE):
        m = (t - phase) % loop
        if m + RATE <= loop:
            per_second.append(best_lag(rec, music[m:m + RATE], t, 8)[0])
    scores = per_second
    found_music = sum(1 for c in per_second if c > 0.8)
    print("music: loop of %.2f s, phase %.2f s; %d of %d seconds match the loop with waveform correlation"
          " > 0.8 (median %.2f)" % (loop / RATE, phase / RATE, found_music, len(per_second),
                                    sorted(per_second)[len(per_second) // 2]))
    # Subtract the music at its gain, then look for what is left.
    seg = rec[phase:phase + loop]
    gain = sum(p * q for p, q in zip(seg, music)) / sum(q * q for q in music[:len(seg)])
    residual = [v - gain * music[(i - phase) % loop] for i, v in enumerate(rec)]
    print("music gain in the mix: %.3f; what the music explains of the first loop: %.0f%%"
          % (gain, 100 * (1 - sum(r * r for r in residual[phase:phase + loop]) / max(1e-12, sum(v * v for v in seg)))))
    renv = envelope(residual)
    floor = sorted(renv)[len(renv) // 2]
    threshold = max(floor * 8, 0.02)
    shapes = {n: clip(n)[: RATE // 4] for n in EFFECTS}  # the first quarter second of each
    found, i = [], 0
    while i < len(renv):
        if renv[i] > threshold:
            at = i * STEP
            fits = {n: best_lag(residual, s, at, STEP * 3)[0] for n, s in shapes.items()}
            name = max(fits, key=fits.get)
            found.append((at / RATE, name, fits[name]))
            i += 30
        else:
            i += 1
    print("effects: %d bursts above the music (time, best-matching clip, waveform correlation)" % len(found))
    for t, name, c in found:
        print("  %6.2f s  %-13s %.2f" % (t, name, c))
    return 0 if scores and max(scores) > 0.8 and found else 1


if __name__ == "__main__":
    sys.exit(main())
