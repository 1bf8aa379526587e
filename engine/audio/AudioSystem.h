#pragma once
// The process's audio output: one mixer, and either the sound device (SDL) or the null output.
// The null output is the default; it plays nothing, lets voices run in real time through
// Update(), and keeps a record of every sound started so tests and headless runs can check it.
#include "engine/audio/AudioMixer.h"

#include <string>

namespace engine::audio {

class AudioSystem {
public:
    static AudioSystem& Get();

    /// Opens the default sound device. On failure stays on the null output, returns false and
    /// describes the problem in `error`.
    bool OpenDevice(std::string* error = nullptr);
    /// Back to the null output.
    void CloseDevice();
    bool HasDevice() const { return device != 0; }
    int SampleRate() const { return sampleRate; }

    AudioMixer& Mixer() { return mixer; }
    /// Holds the sound device still (the app is paused) or lets it play again.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// Per frame with the real time that passed: without a device, voices advance by it.
    void Update(float realDeltaTime);

    ~AudioSystem();

private:
    AudioSystem();
    AudioMixer mixer;
    unsigned device = 0;
    bool paused_ = false;
    int sampleRate = 48000;
};

} // namespace engine::audio
