#pragma once
// The fighter: combat state, score and kill count. (The fighter body is completed by the fighter
// work; this is the part the match registry reads.)
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

class Interactive : public engine::Behaviour {
    ENGINE_COMPONENT(Interactive)
public:
    enum class InteractiveState { Default = 0, BeingAttack = 1, Death = 2 };

    InteractiveState interactiveState = InteractiveState::Default;
    int score = 0;
    int killed = 0;

    /// The crown object shown on the leading fighter (may be absent).
    engine::Object* crown() const { return crownObject.get(); }
    engine::Ref<engine::Object> crownObject;

    template <class V>
    void Fields(V& v) {
        v("crownObject", crownObject);
    }
};
