/*
 * Mixes tones and filtered noise into one mono float buffer whose length is fixed at construction.
 * Tone and Noise add to what is already there and return the object, so calls chain and
 * overlapping sounds sum. Noise calls share one generator state, so their order affects the
 * result. Normalize belongs last, because later additions are not rescaled.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundtool {

Synth::Synth(float seconds, int sampleRate, std::uint32_t seed)
    : rate(sampleRate), samples(static_cast<std::size_t>(std::max(0.f, seconds) * sampleRate), 0.f),
      state(seed ? seed : 1) {}

float Synth::Envelope(float t, float duration, float attack) const {
    if (t < 0 || t >= duration) return 0;
    if (t < attack) return t / attack;
    // Exponential decay reaching about -60 dB at the end, with a short linear fade to avoid a click.
    float decay = std::exp(-6.9f * (t - attack) / std::max(1e-4f, duration - attack));
    // The fade covers the last 5 ms: in a 0.25 s sound it starts at 0.245 s.
    float tail = std::min(1.f, (duration - t) / 0.005f);
    return decay * tail;
}

float Synth::NextNoise() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to -1 up to, but not including, 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
}

Synth& Synth::Tone(float start, float duration, float f0, float f1, float amp, Wave wave, float attack) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.f, start) * rate);
    const std::size_t count = static_cast<std::size_t>(duration * rate);
    double phase = 0;
    // Whatever runs past the buffer's end is cut off, never wrapped or grown.
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // The glide is even in pitch, so both frequencies must be positive: 110 to 45 Hz passes
        // about 70 Hz halfway.
        float f = f0 * std::pow(f1 / f0, t / duration);
        // Summing the phase keeps the wave continuous while f changes; wrapping it to 0..1
        // preserves precision.
        phase += f / rate;
        phase -= std::floor(phase);
        float p = static_cast<float>(phase), v = 0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(2 * std::numbers::pi_v<float> * p);
            break;
        case Wave::Triangle:
            v = 4 * std::abs(p - 0.5f) - 1;
            break;
        case Wave::Square:
            v = p < 0.5f ? 0.7f : -0.7f;
            break;
        case Wave::Saw:
            v = (2 * p - 1) * 0.8f;
            break;
        }
        samples[first + i] += v * amp * Envelope(t, duration, attack);
    }
    return *this;
}

Synth& Synth::Noise(float start, float duration, float amp, float c0, float c1, float attack) {
    const std::size_t first = static_cast<std::size_t>(std::max(0.f, start) * rate);
    const std::size_t count = static_cast<std::size_t>(duration * rate);
    float low = 0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float cutoff = c0 * std::pow(c1 / c0, t / duration);
        // Smoothing factor for this cutoff: 1800 Hz at 44100 samples per second gives about 0.23.
        float k = 1 - std::exp(-2 * std::numbers::pi_v<float> * cutoff / rate);
        low += (NextNoise() - low) * k;
        samples[first + i] += low * amp * Envelope(t, duration, attack);
    }
    return *this;
}

Synth& Synth::Normalize(float peak) {
    float m = 0;
    for (float s : samples)
        m = std::max(m, std::abs(s));
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (m > 0)
        for (float& s : samples)
            s *= peak / m;
    return *this;
}

} // namespace soundtool
