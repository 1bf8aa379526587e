#pragma once
// The persistent manager of the pools: builds them when it is created (the Pool asset's start-up),
// keeps the pooled objects in use and gathers returned ones under itself.
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "vesk/core/ManagerSingleton.h"

namespace Vesk {

class PoolEvent;

class PoolManager : public ManagerSingleton<PoolManager> {
    ENGINE_COMPONENT(PoolManager)
public:
    std::vector<engine::Ref<PoolEvent>> runningPools; ///< pooled objects in use, oldest first
    std::string baseName;

    void Awake() override;
    void Start() override;
    /// Returns every object in use, newest first.
    void StopAll();

    template <class V>
    void Fields(V&) {}
};

} // namespace Vesk
