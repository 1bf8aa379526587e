/*
 * Ties audio set-up to a persistent component: Awake registers the singleton before calling
 * Audio::Init, and Start, which runs later, plays the music only if a clip is assigned and idle.
 */
#include "vesk/audio/AudioInitiator.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "vesk/audio/Audio.h"

ENGINE_DEFINE_COMPONENT_NAMED(Vesk::AudioInitiator, "AudioInitiator")

namespace Vesk {

void AudioInitiator::Awake() {
    ManagerSingleton<AudioInitiator>::Awake();
    Audio::Init();
}

void AudioInitiator::Start() {
    engine::audio::AudioSource* music = Audio::backgroundMusic();
    if (music && music->clip && !music->isPlaying()) music->Play();
}

} // namespace Vesk
