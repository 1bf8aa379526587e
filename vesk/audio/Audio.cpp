#include "vesk/audio/Audio.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "vesk/audio/AudioData.h"

ENGINE_DEFINE_ASSET(Vesk::Audio)

#include <string>

namespace Vesk {

const char* ToString(AudioList key) {
    switch (key) {
    case AudioList::Hit:
        return "Hit";
    case AudioList::Death:
        return "Death";
    case AudioList::AttackSuccess:
        return "AttackSuccess";
    case AudioList::AttackFailed:
        return "AttackFailed";
    case AudioList::Lose:
        return "Lose";
    case AudioList::Water:
        return "Water";
    case AudioList::Win:
        return "Win";
    case AudioList::ExternalHit:
        return "ExternalHit";
    case AudioList::Score:
        return "Score";
    }
    return "";
}

namespace {

// The two sources of the running World (a test's new World starts without them).
struct Sources {
    engine::Ref<engine::audio::AudioSource> effect, music;
    uint64_t world = 0;
};
Sources& sources() {
    static Sources s;
    if (s.world != engine::World::generation()) s = Sources{{}, {}, engine::World::generation()};
    return s;
}

engine::audio::AudioSource* MakeSource(const char* name) {
    engine::Object* o = engine::Object::Create(name);
    return o->AddComponent<engine::audio::AudioSource>();
}

} // namespace

engine::Event<AudioList>& Audio::onPlayed() {
    static engine::Event<AudioList> e;
    return e;
}

engine::audio::AudioSource* Audio::soundEffect() {
    if (!engine::World::currentOrNull()) return nullptr;
    return sources().effect.get();
}

engine::audio::AudioSource* Audio::backgroundMusic() {
    if (!engine::World::currentOrNull()) return nullptr;
    return sources().music.get();
}

void Audio::OnInitialized() {
    ScriptableSingleton<Audio>::OnInitialized();
    if (!engine::World::currentOrNull()) return;
    engine::audio::AudioSource* effect = MakeSource("SOUND EFFECT");
    engine::audio::AudioSource* music = MakeSource("BACKGROUND MUSIC");
    sources().effect = effect;
    sources().music = music;
    LoadSetting(effect, soundSetting);
    LoadSetting(music, musicSetting);
    engine::Object::DontDestroyOnLoad(&music->object());
    engine::Object::DontDestroyOnLoad(&effect->object());
    // The saved switches hold from the start of the run.
    LoadSoundState();
    LoadMusicState();
}

void Audio::LoadSetting(engine::audio::AudioSource* source, const AudioSetting& s) {
    if (!source) return;
    source->clip = s.audioClip;
    source->output = engine::audio::AudioMixerGroup::Get(s.output);
    source->mute = s.mute;
    source->bypassEffects = s.bypassEffects;
    source->bypassListenerEffects = s.bypassListenerEffects;
    source->bypassReverbZones = s.bypassReverbZones;
    source->playOnAwake = s.playOnAwake;
    source->loop = s.loop;
    source->priority = s.priority;
    source->volume = s.volume;
    source->pitch = s.pitch;
    source->panStereo = s.stereoPan;
    source->spatialBlend = s.spatialBlend;
    source->reverbZoneMix = s.preverbZoneMix;
    source->Sync();
}

void Audio::Play(AudioList key) {
    Play(key, 0, 1.f);
}

void Audio::Play(AudioList key, int take, float pitch) {
    if (engine::World::currentOrNull()) {
        if (!IsInitialized()) Init();
        Audio* audio = instance();
        engine::audio::AudioSource* source = soundEffect();
        if (audio && source) {
            const std::string name = ToString(key);
            auto find = [&](const std::string& k) -> const AudioInfo* {
                for (const AudioInfo& row : audio->audioList)
                    if (row.key == k) return &row;
                return nullptr;
            };
            const AudioInfo* row = take > 0 ? find(name + "_" + std::to_string(take)) : nullptr;
            if (!row) row = find(name);
            if (row) source->PlayOneShot(row->clip, 1.f, pitch);
        }
    }
    onPlayed().Invoke(key);
}

void Audio::LoadSoundState() {
    const bool enabled = AudioData::instance().enableSound;
    if (auto* s = soundEffect()) {
        s->mute = !enabled;
        s->Sync();
    }
    if (onSoundStateChanged.HasSubscribers()) onSoundStateChanged.Invoke(enabled);
}

void Audio::LoadMusicState() {
    const bool enabled = AudioData::instance().enableMusic;
    if (auto* s = backgroundMusic()) {
        s->mute = !enabled;
        s->Sync();
    }
    if (onMusicStateChanged.HasSubscribers()) onMusicStateChanged.Invoke(enabled);
}

void Audio::ChangeSound(bool enabled) {
    AudioData::instance().enableSound = enabled;
    LoadSoundState();
}

void Audio::ChangeMusic(bool enabled) {
    AudioData::instance().enableMusic = enabled;
    LoadMusicState();
}

void Audio::ChangeSound() {
    ChangeSound(!AudioData::instance().enableSound);
}

void Audio::ToggleMusic() {
    ChangeMusic(!AudioData::instance().enableMusic);
}

} // namespace Vesk
