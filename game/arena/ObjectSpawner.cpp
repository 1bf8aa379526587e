/*
 * Start makes one percentage roll, then SpawnProps draws a zone and a template independently;
 * calling SpawnProps directly skips the roll.
 */
#include "game/arena/ObjectSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/arena/MapProps.h"
#include "game/control/Zone.h"

ENGINE_DEFINE_COMPONENT(ObjectSpawner)

void ObjectSpawner::Start() {
    const int r = engine::Random::Range(0, 100);
    // The upper bound is exclusive, so r is 0 to 99: a value of 30 passes for 0 to 29, 0 never
    // passes and 100 always does.
    if (float(r) < appearRaito) SpawnProps();
}

MapProps* ObjectSpawner::SpawnProps() {
    const std::vector<Zone*> zones = engine::World::current().FindObjectsOfType<Zone>();
    if (zones.empty() || props.empty()) {
        engine::Log::Error("ObjectSpawner '" + object().name +
                           "': " + (zones.empty() ? "the scene has no active Zone" : "props is empty") +
                           "; no hazard spawned");
        return nullptr;
    }
    Zone* zone = zones[size_t(engine::Random::Range(0, int(zones.size())))];
    MapProps* tpl = props[size_t(engine::Random::Range(0, int(props.size())))].get();
    // An empty slot drawn here ends the call; no other template is tried.
    if (!tpl) {
        engine::Log::Error("ObjectSpawner '" + object().name + "': a template of props is missing");
        return nullptr;
    }
    engine::Object* copy =
        engine::Object::Instantiate(tpl->object(), zone->GetRandomRadius(), engine::Quat(1, 0, 0, 0));
    return copy->GetComponent<MapProps>();
}
