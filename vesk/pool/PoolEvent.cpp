/*
 * Keeps PoolManager's runningPools in step with the object's activity: enabling appends this
 * component, disabling removes it and schedules the object's move back under the manager.
 */
#include "vesk/pool/PoolEvent.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "vesk/core/Delegate.h"
#include "vesk/pool/PoolManager.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(PoolEvent)

void PoolEvent::OnEnable() {
    if (PoolManager* m = PoolManager::instance.get()) m->runningPools.emplace_back(this);
}

void PoolEvent::OnDisable() {
    PoolManager* m = PoolManager::instance.get();
    if (!m || !m->object().activeInHierarchy()) return;
    auto& running = m->runningPools;
    auto it = std::find_if(running.begin(), running.end(), [this](const auto& r) { return r.get() == this; });
    // An object that was enabled while no manager existed was not listed, so it is not moved
    // either.
    if (it == running.end()) return;
    running.erase(it);
    // Held as a Ref because the object may be gone when the scheduled call runs.
    engine::Ref<engine::Object> self(&object());
    Delegate::Schedule(*m, 0, [m, self] {
        if (engine::Object* o = self.get()) o->SetParent(&m->object());
    });
}

} // namespace Vesk
