#pragma once
// The policy screen of the start scene: accepting it shows the loading screen and, half a second
// of real time later, moves on to the first match scene.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class PolicyBtn : public engine::Behaviour {
    ENGINE_COMPONENT(PolicyBtn)
public:
    engine::Ref<engine::ui::Button> accept;
    engine::Ref<engine::Object> loading;
    engine::Ref<engine::Object> policy;

    void Start() override;
    void Accept();

    template <class V>
    void Fields(V& v) {
        v("accept", accept);
        v("loading", loading);
        v("policy", policy);
    }
};
