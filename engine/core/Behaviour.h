#pragma once
// A scripted component: a Component that can host routines.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    /// Starts `routine` on this behaviour: it runs at once up to its first wait. Refused (with a
    /// warning) when the behaviour's object is not active.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    /// Routines of this behaviour that have not ended yet.
    int runningRoutines() const { return runningRoutines_; }

private:
    friend class RoutineScheduler;
    int runningRoutines_ = 0;
};

} // namespace engine
