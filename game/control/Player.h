#pragma once
// The player's controller on the player's fighter. Disabling it cuts the player off from input.
#include "engine/core/ComponentType.h"
#include "vesk/core/Singleton.h"

class Player : public Vesk::Singleton<Player> {
    ENGINE_COMPONENT(Player)
public:
    enum class State { Idle = 0, Moving = 1, BeingHit = 2 };
    float moveSpeed = 2;
    float catchDuration = 2;
    State state = State::Idle;

    template <class V>
    void Fields(V& v) {
        v("moveSpeed", moveSpeed);
        v("catchDuration", catchDuration);
    }
};
