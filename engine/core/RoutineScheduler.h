#pragma once
// Resumes routines at their points of the frame. Owned by the World.
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

struct RoutineState {
    uint64_t id = 0;
    Behaviour* host = nullptr;
    Lifetime::Watcher hostAlive;
    Routine::Handle root;
    std::coroutine_handle<> leaf; // the innermost suspended routine
    WaitCondition wait;
    long suspendFrame = 0;
    bool suspendedAtEndOfFrame = false;
    bool done = false;
    bool cancelled = false;
    int executing = 0;     // > 0 while some routine of this chain runs
    bool transfer = false; // the leaf is to run next (where there is no symmetric transfer)
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(Behaviour& host, RoutineHandle handle);
    void StopAll(Behaviour& host);

    /// After Update: next-frame, timed and predicate waits.
    void ResumeAfterUpdate();
    /// After rendering.
    void ResumeEndOfFrame();
    size_t count() const { return states_.size(); }

    // Used by the awaitables.
    static RoutineScheduler* running();
    void Suspend(RoutineState& s, WaitCondition condition);

private:
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    void Sweep();
    std::vector<std::unique_ptr<RoutineState>> states_;
    std::vector<std::unique_ptr<RoutineState>> spare_; // states of ended routines, for the next ones
    uint64_t nextId_ = 0;
    bool needsSweep_ = false;
};

} // namespace engine
