#pragma once
// Decides once, when the arena starts, whether a hazard appears (appearRaito percent) and which of
// `props`, and puts it at a random point of a random zone.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

#include <vector>

class MapProps;

class ObjectSpawner : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectSpawner)
public:
    std::vector<engine::Ref<MapProps>> props; ///< templates
    float appearRaito = 0;                    ///< chance in percent, 0 to 100

    void Start() override;
    /// Creates a copy of a random template at a random zone's random point; returns it.
    MapProps* SpawnProps();

    template <class V>
    void Fields(V& v) {
        v("props", props);
        v("appearRaito", appearRaito);
    }
};
