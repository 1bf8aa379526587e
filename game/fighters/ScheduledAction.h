#pragma once
// One step of a lively idle: the value the locomotion blend takes, held for a while.

class ScheduledAction {
public:
    int blendVar = 0;   // 0 to 6: which idle the animator shows
    float duration = 0; // seconds of game time the action is held

    ScheduledAction() = default;
    ScheduledAction(float duration_, int blendVar_) : blendVar(blendVar_), duration(duration_) {}

    template <class V>
    void Fields(V& v) {
        v("blendVar", blendVar);
        v("duration", duration);
    }
};
