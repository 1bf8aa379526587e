#include "vesk/audio/Audio.h"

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

void Audio::Play(AudioList key) {
    onPlayed().Invoke(key);
}

} // namespace Vesk
