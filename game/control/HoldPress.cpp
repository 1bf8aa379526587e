/*
 * Eases the object's scale towards a held or a rest size. The button's hover event raises a flag
 * that LateUpdate reads and clears, so a hold lasts only while the event keeps arriving.
 */
#include "game/control/HoldPress.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "vesk/ui/Button.h"

ENGINE_DEFINE_COMPONENT(HoldPress)

void HoldPress::OnEnable() {
    if (auto* b = GetComponent<Vesk::UI::Button>())
        hover_ = b->onPointerHover.Add([this] { heldThisFrame_ = true; });
}

void HoldPress::OnDisable() {
    if (auto* b = GetComponent<Vesk::UI::Button>(); b && hover_) b->onPointerHover.Remove(hover_);
    hover_ = 0;
    scale_ = 1;
    transform().SetLocalScale(engine::Vec3(1));
}

void HoldPress::LateUpdate() {
    const float target = heldThisFrame_ ? heldScale : 1.f;
    heldThisFrame_ = false;
    if (scale_ == target) return;
    // Capped at 1 so that a long frame lands on the target instead of overshooting. At speed 12
    // and 1/60 s, k is 0.2: the first step towards 0.9 gives 0.98.
    const float k = std::min(1.f, speed * engine::Time::unscaledDeltaTime());
    scale_ += (target - scale_) * k;
    // Snapping ends the endless approach and lets the early return above take effect.
    if (std::abs(scale_ - target) < 1e-3f) scale_ = target;
    transform().SetLocalScale(engine::Vec3(scale_));
}
