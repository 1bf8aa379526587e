#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace Vesk {

/// Starting routines on a host behaviour.
class Corountine {
public:
    /// Starts routine on component's routine runner and returns its handle.
    static engine::RoutineHandle Invoke(engine::Routine routine, engine::Behaviour& component) {
        return component.StartCoroutine(std::move(routine));
    }
};

} // namespace Vesk
