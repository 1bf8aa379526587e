/*
 * Scales its object up from the starting size over the lifetime, then destroys it.
 */
#include "game/fighters/SplashEffect.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

ENGINE_DEFINE_COMPONENT(SplashEffect)

void SplashEffect::Start() {
    startScale_ = transform().localScale();
}

void SplashEffect::Update() {
    age_ += engine::Time::deltaTime();
    // A lifetime of zero or less counts as over, so the first update destroys the object.
    const float k = lifetime > 0 ? age_ / lifetime : 1.f;
    transform().SetLocalScale(startScale_ * (1.f + growth * engine::math::Clamp01(k)));
    if (k >= 1) engine::Object::Destroy(&object());
}
