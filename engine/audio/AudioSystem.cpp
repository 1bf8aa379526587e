/*
 * Holds the process's one mixer and switches what drives it: SDL's callback while a device is
 * open, Update otherwise. Plays are recorded only while no device is open.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Application.h"

#include <SDL.h>

namespace engine::audio {

namespace {
void Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // A stereo float frame is 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
    int frames = bytes / static_cast<int>(sizeof(float) * 2);
    mixer->Mix(out, frames, AudioSystem::Get().SampleRate());
}
} // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::AudioSystem() {
    mixer.SetRecording(true);
}

AudioSystem::~AudioSystem() {
    // The callback uses the mixer, so the device must close before the members are destroyed.
    CloseDevice();
}

bool AudioSystem::OpenDevice(std::string* error) {
    if (device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("audio init failed: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &mixer;
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // rely on stereo floats.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    // SDL opens devices paused, so the rate is stored before the callback first mixes.
    sampleRate = have.freq;
    device = id;
    mixer.SetRecording(false);
    SDL_PauseAudioDevice(id, paused_ ? 1 : 0);
    // The app's pause (minimised, in the background, without focus) silences the game.
    static bool subscribed = false;
    // Devices can be reopened during a run; the flag keeps each opening from adding another pause
    // handler.
    if (!subscribed) {
        subscribed = true;
        Application::onPause().Add([](bool p) { AudioSystem::Get().SetPaused(p); });
    }
    return true;
}

void AudioSystem::SetPaused(bool paused) {
    // Kept without a device too, so one opened later starts in the right state.
    paused_ = paused;
    if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void AudioSystem::CloseDevice() {
    if (!device) return;
    // After SDL_Quit the device is already gone with the audio subsystem.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(device);
    device = 0;
    mixer.SetRecording(true);
}

void AudioSystem::Update(float realDeltaTime) {
    if (!device && realDeltaTime > 0) mixer.Advance(realDeltaTime);
}

} // namespace engine::audio
