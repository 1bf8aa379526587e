// Whole match frames with the game's own fighters, and how fast a headless match plays.
//
// BM_MatchFrame: one 30 Hz frame of a match (physics, enemy brains, the bot at the player's
// controls, animation, fighter logic; no rendering) with N fighters on a flat arena whose size keeps
// the fighters as crowded as on the first arena, against a floor measured in the same run: bare
// Bullet with the same bodies (capsule roots, kinematic while upright except the player's, and an
// 11-body ragdoll per fighter kept out of the world as upright fighters keep theirs) plus a crowd of
// N agents on the same navmesh walking to random points, the agents' positions moved onto the
// kinematic roots. Whenever a game fighter is knocked down, the floor's fighter of the same index
// goes down too (root dynamic, ragdoll in the world, jointed and pushed as a hit pushes it) and it
// stands up when the game's does, so both worlds simulate the same bodies. Game and floor frames
// alternate so that drift between them cancels.
//
// BM_HeadlessMatch: a seeded ten-fighter match on the first arena played to its end by the match
// runner; game seconds per wall-clock second.
#include "BareBullet.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRuntime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/Registration.h"
#include "game/control/CameraController.h"
#include "game/control/InputManager.h"
#include "game/control/PlayerBot.h"
#include "game/control/Zone.h"
#include "game/fighters/HumanoidRig.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/RigSettings.h"
#include "game/match/GameManager.h"
#include "game/match/MatchRunner.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30; // the match's frame rate
constexpr float kStep = 0.02f;     // the physics step
constexpr int kLayer = HumanoidRig::kLayer;

// The enemy template's agent and the arenas' navmesh settings.
constexpr float kAgentRadius = 0.35f, kAgentHeight = 1.8f, kAgentSpeed = 1.6f, kAgentAcceleration = 8.f;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A square arena as crowded as the first one (10 fighters on 12 x 12 m).
float ArenaSide(int n) {
    return 12.f * std::sqrt(static_cast<float>(n) / 10.f);
}

NavMeshSettings ArenaNavSettings() {
    NavMeshSettings s;
    s.agentRadius = 0.3f;
    s.agentHeight = 1.8f;
    s.agentMaxClimb = 0.35f;
    return s;
}

// Fighters start on a grid with a margin to the edges.
Vec3 StartSpot(int i, int n, float side) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float span = side - 3.f, cell = span / static_cast<float>(cols);
    return {-0.5f * span + cell * (0.5f + static_cast<float>(i % cols)), 0.05f,
            -0.5f * span + cell * (0.5f + static_cast<float>(i / cols))};
}

// ---- the game: objects, components and prefabs, as a match scene holds them ------------------

struct GameArena {
    World world;
    std::vector<Ref<Interactive>> fighters;

    GameArena(int n, uint64_t seed) {
        Physics::ResetSettings();
        RegisterAllComponents();
        Random::InitState(seed);
        const float side = ArenaSide(n);
        Object* arena = Object::Create("Arena");
        auto* surface = arena->AddComponent<NavMeshSurface>();
        surface->settings = ArenaNavSettings();
        Object* floor = Object::Create("Floor", arena);
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({side, 1, side});
        Object::Create("GameManager")->AddComponent<GameManager>();
        Object::Create("InputManager")->AddComponent<InputManager>();
        Object* camera = Object::Create("Main Camera");
        camera->transform().SetPosition({0, 10, -10});
        camera->AddComponent<Camera>();
        camera->AddComponent<CameraController>();
        // Zones on a 3 x 3 grid, as far apart as the first arena's.
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) {
                Object* zone = Object::Create("Zone");
                zone->transform().SetPosition({x * side * 0.3f, 0, z * side * 0.3f});
                zone->AddComponent<Zone>()->radius = side * 0.12f;
            }
        for (int i = 0; i < n; ++i) {
            Object* f = Prefabs::Instantiate(i == 0 ? "PlayerFighter" : "EnemyFighter");
            f->transform().SetPosition(StartSpot(i, n, side));
            fighters.push_back(f->GetComponent<Interactive>());
        }
        Object::Create("Bot")->AddComponent<PlayerBot>();
    }

    // Which fighters are knocked down (or dead and falling) right now.
    std::vector<bool> DownFlags() const {
        std::vector<bool> down;
        for (const Ref<Interactive>& f : fighters)
            down.push_back(!f || f->interactiveState != Interactive::InteractiveState::Default);
        return down;
    }

    void Frame() { world.Frame(kFrame); }
};

// ---- the floor: bare Bullet and a crowd, no game code -------------------------------------------

struct Lcg {
    uint32_t s;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

struct FloorArena {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    bare::FloorFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies; // roots and ragdoll bodies
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::unique_ptr<btCollisionObject> ground;
    std::unique_ptr<NavRuntime> nav;
    // One fighter's ragdoll: its bodies with their start offsets from the root, and its joints.
    struct Ragdoll {
        std::vector<btRigidBody*> bodies;
        std::vector<btVector3> offsets;
        std::vector<btTypedConstraint*> joints;
        bool down = false;
    };
    std::vector<btRigidBody*> roots;
    std::vector<Ragdoll> ragdolls;
    std::vector<int> agents;
    std::vector<Vec3> targets;
    Vec3 rootCenter{0};
    float side;
    double accumulator = 0;
    Lcg rng{4242};

    explicit FloorArena(int n) : side(ArenaSide(n)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(side * 0.5f, 0.5f, side * 0.5f)));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(ground.get(), 1, -1);

        NavGeometry g;
        g.AddBox({0, -0.5f, 0}, {side, 1, side});
        std::string error;
        nav = NavRuntime::Create(g, ArenaNavSettings(), error);
        if (!nav) std::fprintf(stderr, "floor navmesh: %s\n", error.c_str());

        const RigSettings rig = RigSettings::Make({}, HatStyle::None, false);
        rootCenter = rig.capsuleCenter;
        NavAgentParams params;
        params.radius = kAgentRadius;
        params.height = kAgentHeight;
        params.speed = kAgentSpeed;
        params.acceleration = kAgentAcceleration;
        for (int i = 0; i < n; ++i) {
            const Vec3 at = StartSpot(i, n, side);
            roots.push_back(Fighter(rig, at, i == 0));
            agents.push_back(nav ? nav->AddAgent(at, params) : -1);
            targets.push_back(RandomPoint());
            if (agents.back() >= 0) nav->RequestMove(agents.back(), targets.back());
        }
    }

    ~FloorArena() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }

    Vec3 RandomPoint() {
        const float h = side * 0.5f - 1.5f;
        return {rng.Next(-h, h), 0, rng.Next(-h, h)};
    }

    btRigidBody* Body(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        return bodies.back().get();
    }

    // A root capsule in the world and a ragdoll out of it, bodies and joints built as the rig's.
    btRigidBody* Fighter(const RigSettings& rig, Vec3 base, bool player) {
        shapes.push_back(
            std::make_unique<btCapsuleShape>(rig.capsuleRadius, rig.capsuleHeight - 2 * rig.capsuleRadius));
        btRigidBody* root = Body(shapes.back().get(), 50, bare::Bt(base + rig.capsuleCenter));
        root->setAngularFactor(0);
        root->setDamping(bare::Damping(0.5f, kStep), 0);
        if (!player) {
            root->setMassProps(0, btVector3(0, 0, 0));
            root->setCollisionFlags(root->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            root->setActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(root, 1 << kLayer, ~(1 << kLayer));

        Ragdoll doll;
        Vec3 pivots[HumanoidRig::BoneCount];
        btRigidBody* bones[HumanoidRig::BoneCount] = {};
        for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
            const BoneSettings& s = rig.bones[b];
            pivots[b] = (s.parent < 0 ? base : pivots[s.parent]) + s.position;
            const ColliderSettings& c = s.collider;
            if (c.shape == ColliderSettings::Shape::Box)
                shapes.push_back(std::make_unique<btBoxShape>(bare::Bt(c.size * 0.5f)));
            else if (c.shape == ColliderSettings::Shape::Sphere)
                shapes.push_back(std::make_unique<btSphereShape>(c.radius));
            else
                shapes.push_back(std::make_unique<btCapsuleShape>(c.radius, c.height - 2 * c.radius));
            bones[b] = Body(shapes.back().get(), s.mass, bare::Bt(pivots[b] + c.center));
            bones[b]->setDamping(0, bare::Damping(rig.angularDrag, kStep));
            doll.bodies.push_back(bones[b]);
            doll.offsets.push_back(bare::Bt(pivots[b] + c.center - (base + rig.capsuleCenter)));
            if (s.parent < 0) continue;
            const Vec3 parentCenter = pivots[s.parent] + rig.bones[s.parent].collider.center;
            btTransform frameA(btQuaternion::getIdentity(), bare::Bt(-c.center));
            btTransform frameB(btQuaternion::getIdentity(), bare::Bt(pivots[b] - parentCenter));
            auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*bones[b], *bones[s.parent], frameA,
                                                                      frameB, RO_XYZ);
            // As the rig's joints: a hinge turns about X only; the other joints twist about X and
            // swing symmetrically about Y and Z.
            const float d = 0.017453292f;
            for (int a = 0; a < 3; ++a)
                j->setLimit(a, 0, 0);
            j->setLimit(3, s.joint.low.x * d, s.joint.high.x * d);
            for (int a = 1; a < 3; ++a) {
                const float swing =
                    s.joint.hinge ? 0.f : std::max(std::fabs(s.joint.low[a]), std::fabs(s.joint.high[a]));
                j->setLimit(3 + a, -swing * d, swing * d);
            }
            doll.joints.push_back(j.get());
            joints.push_back(std::move(j)); // out of the world with its bodies
        }
        ragdolls.push_back(std::move(doll));
        return root;
    }

    // A hit: the root turns dynamic and light, the ragdoll joins the world around it, and both are
    // pushed for one step as the game pushes a victim (forward 75 N, up 5 N, a random spin).
    void KnockDown(size_t i) {
        Ragdoll& d = ragdolls[i];
        btRigidBody* root = roots[i];
        const btVector3 at = root->getWorldTransform().getOrigin();
        const btVector3 forward(rng.Next(-1, 1), 0, rng.Next(-1, 1));
        const btVector3 force = forward.normalized() * 75.f + btVector3(0, 5, 0);
        const btVector3 spin = btVector3(rng.Next(-1, 1), rng.Next(-1, 1), rng.Next(-1, 1)) * 15.f;
        if (i != 0) {
            root->setCollisionFlags(root->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            world.removeRigidBody(root); // re-added so that the world sees it as dynamic
            world.addRigidBody(root, 1 << kLayer, ~(1 << kLayer));
        }
        btVector3 inertia(0, 0, 0);
        root->getCollisionShape()->calculateLocalInertia(1, inertia);
        root->setMassProps(1, inertia);
        root->setLinearVelocity(btVector3(0, 0, 0));
        root->activate(true);
        for (size_t b = 0; b < d.bodies.size(); ++b) {
            btRigidBody* body = d.bodies[b];
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at + d.offsets[b]));
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->clearForces();
            world.addRigidBody(body, 1 << kLayer, ~(1 << kLayer));
        }
        for (btTypedConstraint* j : d.joints)
            world.addConstraint(j, true);
        for (btRigidBody* body : d.bodies) {
            body->applyTorque(spin);
            body->applyForce(force, btVector3(0, 1, 0) + at - body->getWorldTransform().getOrigin());
        }
        root->applyTorque(spin);
        root->applyForce(force, btVector3(0, 1, 0));
        d.down = true;
    }

    // Standing up: the ragdoll leaves the world and the root is kinematic (the player's: heavy) again.
    void StandUp(size_t i) {
        Ragdoll& d = ragdolls[i];
        for (btTypedConstraint* j : d.joints)
            world.removeConstraint(j);
        for (btRigidBody* body : d.bodies)
            world.removeRigidBody(body);
        btRigidBody* root = roots[i];
        root->setLinearVelocity(btVector3(0, 0, 0));
        root->setAngularVelocity(btVector3(0, 0, 0));
        if (i == 0) {
            btVector3 inertia(0, 0, 0);
            root->getCollisionShape()->calculateLocalInertia(50, inertia);
            root->setMassProps(50, inertia);
        } else {
            root->setMassProps(0, btVector3(0, 0, 0));
            root->setCollisionFlags(root->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.removeRigidBody(root);
            world.addRigidBody(root, 1 << kLayer, ~(1 << kLayer));
            root->setActivationState(DISABLE_DEACTIVATION);
        }
        d.down = false;
    }

    // Knocks down and stands up fighters so that the same ones are down as in the game.
    void Mirror(const std::vector<bool>& down) {
        for (size_t i = 0; i < ragdolls.size() && i < down.size(); ++i) {
            if (down[i] && !ragdolls[i].down) KnockDown(i);
            if (!down[i] && ragdolls[i].down) StandUp(i);
        }
    }

    void Frame() {
        if (nav) {
            for (size_t i = 0; i < agents.size(); ++i) {
                if (agents[i] < 0) continue;
                const NavAgentState st = nav->AgentState(agents[i]);
                const Vec3 d = st.position - targets[i];
                if (d.x * d.x + d.z * d.z < 0.04f) {
                    targets[i] = RandomPoint();
                    nav->RequestMove(agents[i], targets[i]);
                }
            }
            nav->Update(kFrame);
            for (size_t i = 0; i < roots.size(); ++i) {
                if (agents[i] < 0) continue;
                if (ragdolls[i].down) continue; // thrown: physics moves it
                const NavAgentState st = nav->AgentState(agents[i]);
                btRigidBody* root = roots[i];
                if (i == 0) { // the player walks by its velocity
                    const btVector3 v = root->getLinearVelocity();
                    root->setLinearVelocity(btVector3(st.velocity.x, v.y(), st.velocity.z));
                    root->activate(true);
                } else {
                    root->setWorldTransform(
                        btTransform(btQuaternion::getIdentity(), bare::Bt(st.position + rootCenter)));
                }
            }
        }
        accumulator += kFrame;
        while (accumulator >= kStep) {
            world.stepSimulation(kStep, 0, kStep);
            accumulator -= kStep;
        }
    }
};

// ---- the benchmarks --------------------------------------------------------------------------

void BM_MatchFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int warmup = 90;                  // start-up waits, registration, everyone walking
    const int timed = n >= 100 ? 150 : 300; // five to ten seconds of match
    double gameMs = 0, floorMs = 0, downAvg = 0;
    for (auto _ : state) {
        GameArena game(n, 7);
        FloorArena floor(n);
        for (int f = 0; f < warmup; ++f) {
            game.Frame();
            floor.Mirror(game.DownFlags());
            floor.Frame();
        }
        long down = 0;
        for (int f = 0; f < timed; ++f) {
            floor.Mirror(game.DownFlags()); // untimed: the floor takes the game's state changes
            const auto t0 = std::chrono::steady_clock::now();
            if (f % 2 == 0) {
                game.Frame();
                const auto t1 = std::chrono::steady_clock::now();
                floor.Frame();
                const auto t2 = std::chrono::steady_clock::now();
                gameMs += Ms(t1 - t0);
                floorMs += Ms(t2 - t1);
            } else {
                floor.Frame();
                const auto t1 = std::chrono::steady_clock::now();
                game.Frame();
                const auto t2 = std::chrono::steady_clock::now();
                floorMs += Ms(t1 - t0);
                gameMs += Ms(t2 - t1);
            }
            for (bool d : game.DownFlags())
                down += d;
        }
        gameMs /= timed;
        floorMs /= timed;
        downAvg = static_cast<double>(down) / timed;
        state.SetIterationTime(gameMs / 1000.0);
    }
    state.counters["game_ms"] = gameMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = gameMs / floorMs;
    state.counters["budget_pct"] = 100.0 * gameMs / (1000.0 * kFrame);
    state.counters["fighters_down"] = downAvg; // mean number knocked down during the timed frames
    std::printf("fighters=%d game_ms=%.3f floor_ms=%.3f ratio=%.2f\n", n, gameMs, floorMs, gameMs / floorMs);
    std::fflush(stdout);
}

BENCHMARK(BM_MatchFrame)
    ->ArgName("fighters")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HeadlessMatch(benchmark::State& state) {
    // The match pays its coins into the saved shop record: keep those files out of the way.
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "brawl-bench-data";
    std::filesystem::create_directories(dataDir);
    Application::SetPersistentDataPath(dataDir.string() + "/");
    double gameSeconds = 0, wallSeconds = 0;
    long frames = 0;
    for (auto _ : state) {
        World world;
        Physics::ResetSettings();
        RegisterAllComponents();
        Random::InitState(5); // a seed whose match lasts: a victory after about 90 s
        MatchResult r;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = MatchRunner::Play("Game_0", r);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("Game_0 did not load");
            return;
        }
        gameSeconds += r.gameSeconds;
        wallSeconds += wall;
        frames += r.frames;
        state.SetLabel(r.outcome);
        state.SetIterationTime(wall);
    }
    const double speedup = gameSeconds / wallSeconds;
    state.counters["speedup"] = speedup;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    std::printf("speedup=%.1f\n", speedup);
    std::fflush(stdout);
}

BENCHMARK(BM_HeadlessMatch)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
