#pragma once
// A lively idle for a character on display: plays randomly chosen sequences of timed actions, each
// a value of the animator's "L_Blend", holding each for its duration and cross-fading to the next
// over one second of game time; at the end of a sequence a new random one starts at once.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {
class Animator;
}
class LocomotionData;

class Locomotion : public engine::Behaviour {
    ENGINE_COMPONENT(Locomotion)
public:
    static constexpr const char* blendVar = "L_Blend";

    template <class V>
    void Fields(V& v) {
        v("currentBlend", currentBlend);
        v("timer", timer);
    }

    /// The animator on this object, looked up on every use.
    engine::Animator* animator() const;
    /// The sequence being played (one of the configuration's own records); null without records.
    LocomotionData* current() const { return locomotionData; }

    void StartAction();
    void ResetAction();
    void UpdateAction();
    engine::Routine Blend();

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    std::vector<LocomotionData*> locomotionDatas;
    LocomotionData* locomotionData = nullptr;
    float currentBlend = 0;
    float timer = 0; // -9999 while a cross-fade runs
    bool reported = false;
};
