#pragma once
// The one batch of type T for the current frame of the current World. Whatever an earlier frame
// left in it (nothing drew it, as in a headless run) is dropped, so it cannot pile up, and so is
// what a World left in it once that World is gone.
#include <cstdint>

#include "engine/core/World.h"

namespace engine {

template <class T>
T& CurrentFrameBatch() {
    static T batch;
    static uint64_t generation = 0;
    static long frameCount = -1;
    if (World* w = World::currentOrNull()) {
        if (World::generation() != generation || w->time().frameCount != frameCount) {
            if (frameCount >= 0) batch.Clear();
            generation = World::generation();
            frameCount = w->time().frameCount;
        }
    } else if (frameCount >= 0) {
        // The World whose frame filled it is gone: a renderer used without one draws none of that.
        batch.Clear();
        frameCount = -1;
    }
    return batch;
}

} // namespace engine
