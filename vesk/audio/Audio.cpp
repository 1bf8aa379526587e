/*
 * Plays one-shot sound effects by key and tells listeners about each request. Play turns the key
 * into an asset name, loads the clip and sends it to a single shared source, which soundEffect
 * creates on demand. The event fires last, whether or not anything was heard.
 */
#include "vesk/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <string>

namespace Vesk {

// These strings are asset names, so renaming one means renaming its clip and its numbered takes.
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

// The function-local static is built on first use and outlives any World, so subscriptions carry
// over between worlds.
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
        // Keeps the source across scene loads, so a change of scene does not cut off a sound.
        engine::Object::DontDestroyOnLoad(o);
        auto* s = o->AddComponent<engine::audio::AudioSource>();
        s->playOnAwake = false;
        source = s;
    }
    return source.get();
}

void Audio::Play(AudioList key) {
    Play(key, 0, 1.f);
}

void Audio::Play(AudioList key, int take, float pitch) {
    if (engine::World::currentOrNull()) {
        const engine::audio::AudioClip* clip = nullptr;
        // Take 2 of Hit looks for "Hit_2"; if that does not load, the plain "Hit" below is used.
        if (take > 0)
            clip = engine::Assets::Load<engine::audio::AudioClip>(std::string(ToString(key)) + "_" +
                                                                  std::to_string(take));
        if (!clip) clip = engine::Assets::Load<engine::audio::AudioClip>(ToString(key));
        if (clip)
            if (engine::audio::AudioSource* s = soundEffect()) s->PlayOneShot(clip, 1.f, pitch);
    }
    // Outside the World check, so listeners are notified even without a world or a clip.
    onPlayed().Invoke(key);
}

} // namespace Vesk
