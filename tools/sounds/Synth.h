#pragma once
// A tiny additive synthesiser for the game's sounds: tones with pitch glides and noise bursts under
// attack/decay envelopes, mixed into one mono buffer. Deterministic (its noise is seeded).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundtool {

enum class Wave { Sine, Triangle, Square, Saw };

class Synth {
public:
    explicit Synth(float seconds, int sampleRate = 44100, std::uint32_t seed = 1);

    /// A tone from `start` lasting `duration` seconds whose frequency glides exponentially from f0 to
    /// f1 Hz, reaching `amp` after `attack` seconds and then decaying to silence at its end.
    Synth& Tone(float start, float duration, float f0, float f1, float amp, Wave wave = Wave::Sine,
                float attack = 0.005f);
    /// White noise through a one-pole low-pass whose cutoff glides from c0 to c1 Hz.
    Synth& Noise(float start, float duration, float amp, float c0, float c1, float attack = 0.002f);
    /// Scales the buffer so its loudest sample has magnitude `peak`.
    Synth& Normalize(float peak = 0.9f);

    const std::vector<float>& Samples() const { return samples; }

private:
    float Envelope(float t, float duration, float attack) const;
    float NextNoise();

    int rate;
    std::vector<float> samples;
    std::uint32_t state;
};

} // namespace soundtool
