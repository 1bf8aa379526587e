/*
 * Makes health bars by copying Source under a handler and turns them each frame while lockRotation
 * is on. Both CreateHealth forms put the bar into Healths, which Update walks, and the bar's
 * OnDisable takes it out through Remove.
 */
#include "vesk/ui/HealthManager.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace Vesk {

ENGINE_DEFINE_COMPONENT(HealthManager)

Health* HealthManager::CreateHealth(int Health, const engine::Vec3& offset, engine::Transform& handler) {
    if (!Source) return nullptr;
    engine::Object* copy = engine::Object::Instantiate(Source->object(), &handler.object());
    Vesk::Health* bar = copy->GetComponent<Vesk::Health>();
    // startHealth must be set first, because SetHealth divides by it and hides the bar when health
    // is not below it.
    bar->startHealth = Health;
    bar->SetHealth(Health);
    engine::Transform& t = copy->transform();
    t.SetLocalPosition(position + offset);
    // At local scale 1 the world scale read next is the handler's alone. With a handler at 2 and a
    // template at 0.5, the bar gets 0.5 / 2 = 0.25.
    t.SetLocalScale({1, 1, 1});
    const engine::Vec3 world = t.lossyScale();
    const engine::Vec3 wanted = Source->transform().localScale();
    engine::Vec3 scale{1, 1, 1};
    for (int i = 0; i < 3; ++i)
        if (world[i] != 0) scale[i] = wanted[i] / world[i]; // a flattened handler keeps that axis at 1
    t.SetLocalScale(scale);
    Healths.emplace_back(bar);
    return bar;
}

Health* HealthManager::CreateHealth(int Health, const engine::Vec3& offset, const engine::Quat& rotation,
                                    engine::Transform& handler) {
    Vesk::Health* bar = CreateHealth(Health, offset, handler);
    // While lockRotation is on, the next Update replaces this rotation.
    if (bar) bar->transform().SetRotation(rotation);
    return bar;
}

void HealthManager::Remove(Health* health) {
    auto it = std::find_if(Healths.begin(), Healths.end(),
                           [health](const engine::Ref<Health>& h) { return h.unsafeRaw() == health; });
    if (it != Healths.end()) Healths.erase(it);
}

void HealthManager::Start() {
    // Converted once, so later changes to rotationConstraint do not reach the bars.
    euler = engine::math::Euler(rotationConstraint);
}

void HealthManager::Update() {
    if (!lockRotation) return;
    // Nothing in this loop may disable a bar, since Remove would erase from Healths during the
    // walk.
    for (const auto& ref : Healths) {
        Health* bar = ref.get();
        if (!bar) continue;
        if (lookTransform)
            bar->transform().LookAt(lookTransform->position());
        else
            bar->transform().SetRotation(euler);
    }
}

} // namespace Vesk
