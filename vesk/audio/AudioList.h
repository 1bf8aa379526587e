#pragma once

namespace Vesk {

/// The game's sound identifiers.
enum class AudioList {
    Hit = 0,
    Death = 1,
    AttackSuccess = 2,
    AttackFailed = 3,
    Lose = 4,
    Water = 5,
    Win = 6,
    ExternalHit = 7,
    Score = 8
};

const char* ToString(AudioList key);

} // namespace Vesk
