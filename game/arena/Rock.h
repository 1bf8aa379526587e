#pragma once
// A rolling rock: the hazard with the sphere strike test.
#include "game/arena/MapProps.h"

class Rock : public MapProps {
    ENGINE_COMPONENT(Rock)
public:
    template <class V>
    void Fields(V&) {}
};
