/*
 * Initializes the Pool asset on waking and can send the running objects back together.
 */
#include "vesk/pool/PoolManager.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "vesk/pool/Pool.h"
#include "vesk/pool/PoolEvent.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(PoolManager)

void PoolManager::Awake() {
    ManagerSingleton<PoolManager>::Awake();
    // A second manager that is not the singleton's instance must not initialize the pools again.
    if (instance.get() == this) Pool::Init();
}

void PoolManager::Start() {
    baseName = object().name;
}

void PoolManager::StopAll() {
    // Deactivating an object runs PoolEvent::OnDisable, which erases its entry here; going
    // backwards, that shifts only entries already visited.
    for (size_t i = runningPools.size(); i-- > 0;) {
        if (i >= runningPools.size()) continue; // a handler shortened the list
        PoolEvent* e = runningPools[i].get();
        if (!e) continue;
        e->object().SetParent(&object());
        e->object().SetActive(false);
    }
}

} // namespace Vesk
