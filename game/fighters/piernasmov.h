#pragma once
// Drives one jointed limb of an active ragdoll. Follow mode: the hinge's spring follows the swing
// of the reference object tagged "FootMotion". Hold mode (`kol`): the limb is driven to a rest
// rotation, or with `invertido` its hinge spring is released so that it hangs free.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

namespace engine {
class HingeJoint;
class Transform;
} // namespace engine

class piernasmov : public engine::Behaviour {
    ENGINE_COMPONENT(piernasmov)
public:
    bool invertido = false; // follow: negate the angle; hold: release the spring
    bool stop = false;      // follow: stop following; forced on in hold mode
    bool kol = false;       // hold mode
    bool sag = false;       // hold mode: which of the two rest rotations

    template <class V>
    void Fields(V& v) {
        v("invertido", invertido);
        v("stop", stop);
        v("kol", kol);
        v("sag", sag);
    }

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::HingeJoint> hj;
    engine::Ref<engine::Transform> objetivo;
};
