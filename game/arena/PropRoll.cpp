/*
 * Start records the carrier's position and the mesh's resting rotation; each LateUpdate adds the
 * signed forward travel to one angle and rebuilds the rotation from rest.
 */
#include "game/arena/PropRoll.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(PropRoll)

namespace {
engine::Transform& Carrier(engine::Behaviour& b) {
    engine::Object* p = b.object().parent();
    return p ? p->transform() : b.transform();
}
} // namespace

void PropRoll::Start() {
    last_ = Carrier(*this).position();
    base_ = transform().localRotation();
}

void PropRoll::LateUpdate() {
    engine::Transform& carrier = Carrier(*this);
    const engine::Vec3 now = carrier.position();
    const float travelled = glm::dot(now - last_, carrier.forward());
    // Stored before the early return, so travel made while radius is not positive is dropped, not
    // applied later in one jump.
    last_ = now;
    if (radius <= 0 || travelled == 0) return;
    // Travel over radius gives radians: 0.25 m at radius 0.5 adds 0.5, about 28.6 degrees.
    angle_ = std::fmod(angle_ + travelled / radius, 6.2831853f);
    // Positive turns about +X carry the top of the mesh forwards: rolling ahead.
    transform().SetLocalRotation(engine::math::AngleAxis(glm::degrees(angle_), engine::Vec3(1, 0, 0)) *
                                 base_);
}
