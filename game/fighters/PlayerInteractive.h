#pragma once
// The player's fighter.
#include "game/fighters/Interactive.h"

class PlayerInteractive : public Interactive {
    ENGINE_COMPONENT(PlayerInteractive)
public:
    template <class V>
    void Fields(V& v) {
        Interactive::Fields(v);
    }
};
