#pragma once
// The feel of a held button: while a Vesk.UI.Button on the same object is held with the pointer
// over it, the button sinks to `heldScale`; released (or left), it springs back.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"

class HoldPress : public engine::Behaviour {
    ENGINE_COMPONENT(HoldPress)
public:
    float heldScale = 0.9f;
    float speed = 12; ///< how fast the scale follows, per second of real time

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("heldScale", heldScale);
        v("speed", speed);
    }

private:
    engine::Event<>::Handle hover_ = 0;
    bool heldThisFrame_ = false;
    float scale_ = 1;
};
