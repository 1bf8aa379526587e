/*
 * Turns a component's settings into calls on the shared mixer. The mixer channel is made on first
 * need and kept until destruction; each play pushes the settings first, so a voice starts with
 * current values. Getting the channel also ensures the current World has its clock module, which
 * opens the sound device or advances voices without one.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

ENGINE_DEFINE_COMPONENT_NAMED(engine::audio::AudioSource, "AudioSource")

namespace engine::audio {
namespace {

// Advances the mixer by each frame's real time when no sound device runs (headless, tests).
struct AudioClock : WorldModule {
    AudioClock() {
        // A game with a window plays through the sound device, opened with the first source. The
        // World that opened it closes it again, so the next World starts on the null output.
        if (!Application::isHeadless() && !AudioSystem::Get().HasDevice()) {
            std::string error;
            if (AudioSystem::Get().OpenDevice(&error))
                openedDevice = true;
            else
                Log::Warning("No sound: " + error);
        }
        World* w = &World::current();
        // Hooked up even when a device opened: Update ignores the time while a device runs.
        w->AddHook(HookPhase::FrameEnd, 0, [w] { AudioSystem::Get().Update(w->time().unscaledDeltaTime); });
    }
    ~AudioClock() override {
        if (openedDevice) AudioSystem::Get().CloseDevice();
    }
    // Set only by the World that opened the device, so a World that found one already open leaves
    // it open.
    bool openedDevice = false;
};

AudioMixer& Mixer() {
    return AudioSystem::Get().Mixer();
}

} // namespace

void RegisterAudio() {
    Assets::RegisterLoader<AudioClip>([](const std::string& name) -> std::unique_ptr<AudioClip> {
        const AudioClip* c = ClipLibrary::Find(name);
        // The asset store owns what a loader returns, while the library keeps its own clip, hence
        // the copy.
        return c ? std::make_unique<AudioClip>(*c) : nullptr;
    });
    RegisterComponent<AudioSource>();
}

AudioSource::~AudioSource() {
    if (channel) Mixer().ReleaseChannel(channel);
}

AudioMixer::Channel AudioSource::Channel() {
    if (!channel) channel = Mixer().CreateChannel();
    if (World* w = World::currentOrNull()) w->module<AudioClock>();
    return channel;
}

void AudioSource::Sync() {
    ChannelParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.pan = panStereo;
    p.mute = mute;
    p.group = output;
    Mixer().SetParams(Channel(), p);
}

// Stopping the earlier main voice makes a second Play restart the clip instead of layering it.
// With no clip the mixer returns 0, which leaves the source without a main voice.
void AudioSource::Play() {
    Sync();
    if (main) Mixer().Stop(main);
    main = Mixer().Play(channel, clip, 1.f, loop, false);
}

void AudioSource::Stop() {
    if (main) Mixer().Stop(main);
    main = 0;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale, float pitchScale) {
    Sync();
    // The voice id is dropped, so Stop and isPlaying don't cover one-shots.
    Mixer().Play(channel, oneShot, volumeScale, false, true, pitchScale);
}

bool AudioSource::isPlaying() const {
    return main && Mixer().IsPlaying(main);
}

float AudioSource::time() const {
    const float t = main ? Mixer().Time(main) : -1.f;
    return t < 0 ? 0.f : t;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Unlike Stop, this ends one-shots too. The channel stays for the next enable.
void AudioSource::OnDisable() {
    if (channel) Mixer().StopChannel(channel);
    main = 0;
}

} // namespace engine::audio
