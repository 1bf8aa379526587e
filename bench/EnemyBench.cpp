// The enemies' AI frame: brains (walk refresh, chase and strike probes, stuck check), the crowd and
// the physics step, for 10 to 200 enemies roaming a 20 m arena at 30 frames per second.
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/control/Enemy.h"
#include "game/control/Zone.h"
#include "game/fighters/EnemyAnimation.h"
#include "game/fighters/Interactive.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Builds a floor with a nav mesh surface and four zones, scatters the requested number of enemies
// over it, and times whole world frames. Each enemy gets its body, capsule and agent before the
// Enemy component that drives it. The world carries on from one iteration to the next, so the
// timed frames follow a single continuous run.
void BM_EnemyAiFrame(benchmark::State& state) {
    World world;
    Random::InitState(5);
    Object* floor = Object::Create("Floor");
    floor->tag = "Ground";
    // Half the box's height of 1 below zero puts the walking surface at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    floor->AddComponent<NavMeshSurface>()->settings.agentRadius = 0.3f;
    // With radius 4 around 5, a zone reaches from 1 to 9 on an axis, inside the floor's edge at
    // 10.
    for (Vec3 at : {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5)}) {
        Object* z = Object::Create("Zone");
        z->transform().SetPosition(at);
        z->AddComponent<Zone>()->radius = 4;
    }
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Object* e = Object::Create("Enemy");
        e->transform().SetPosition({Random::Range(-9.f, 9.f), 0, Random::Range(-9.f, 9.f)});
        e->AddComponent<RigidBody>()->SetIsKinematic(true);
        auto* capsule = e->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        // Half the height of 1.6, so the capsule's bottom rests at the enemy's origin.
        capsule->SetCenter({0, 0.8f, 0});
        NavAgent* agent = e->AddComponent<NavAgent>();
        agent->radius = 0.3f;
        agent->speed = 2;
        e->AddComponent<EnemyAnimation>();
        e->AddComponent<Interactive>();
        e->AddComponent<Enemy>()->sight = Object::Create("Sight", e);
    }
    // One game second passes untimed, leaving start-up out of the measurement.
    world.RunFrames(30, 1.f / 30);
    for (auto _ : state)
        world.Frame(1.f / 30);
}
BENCHMARK(BM_EnemyAiFrame)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
