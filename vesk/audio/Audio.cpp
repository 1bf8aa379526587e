#include "vesk/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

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

engine::Event<AudioList>& Audio::onPlayed() {
    static engine::Event<AudioList> e;
    return e;
}

engine::audio::AudioSource* Audio::soundEffect() {
    if (!engine::World::currentOrNull()) return nullptr;
    // One source per world; a new world (a test) makes its own.
    static engine::Ref<engine::audio::AudioSource> source;
    if (!source) {
        engine::Object* o = engine::Object::Create("SOUND EFFECT");
        engine::Object::DontDestroyOnLoad(o);
        auto* s = o->AddComponent<engine::audio::AudioSource>();
        s->playOnAwake = false;
        source = s;
    }
    return source.get();
}

void Audio::Play(AudioList key) {
    if (engine::World::currentOrNull()) {
        if (const auto* clip = engine::Assets::Load<engine::audio::AudioClip>(ToString(key)))
            if (engine::audio::AudioSource* s = soundEffect()) s->PlayOneShot(clip);
    }
    onPlayed().Invoke(key);
}

} // namespace Vesk
