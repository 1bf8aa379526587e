// Physics step cost with N fighters, upright and knocked down, against a floor measured in the same
// run: the same Bullet bodies, shapes and joints built and stepped with bare Bullet and no game code.
// Both worlds step in lockstep (alternating which goes first) so that drift between runs cancels.
//
// A fighter: a root body with the capsule collider on its "Character" child (kinematic while upright,
// as the enemies are, except fighter 0 whose dynamic root is steered like the player's) and an
// 11-bone ragdoll on layer 9 laid out as the humanoid rig. Upright, the ragdoll bodies and their
// joints are out of the world (kinematic and not simulated); knocked down, they are dynamic, the
// hips are detached, and each body gets the hit's spin and push once.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/fighters/HumanoidRig.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.3f;
constexpr int kLayer = HumanoidRig::kLayer;

// ---- the rig as plain data, shared by both builders ---------------------------------------------

enum class JointKind { None, Character, Hinge };

struct BoneSpec {
    ShapeType shape;
    Vec3 size;   // box: full size; sphere: radius in x; capsule: radius in x, height in y
    Vec3 center; // collider centre in the bone's space
    float mass;
    JointKind joint;
    Vec3 axis;    // joint axis (twist axis, or hinge axis)
    Vec3 swing;   // character joint: swing axis
    float lo, hi; // twist or hinge limits
    float swing1, swing2;
};

const std::array<BoneSpec, HumanoidRig::BoneCount>& Bones() {
    using enum ShapeType;
    const Vec3 Y(0, 1, 0), X(1, 0, 0), none(0);
    static const std::array<BoneSpec, HumanoidRig::BoneCount> bones = {{
        {Box, {0.3f, 0.2f, 0.2f}, {0, 0, 0}, 10, JointKind::None, none, none, 0, 0, 0, 0},         // Hips
        {Box, {0.32f, 0.4f, 0.2f}, {0, 0.2f, 0}, 15, JointKind::Character, Y, X, -20, 20, 30, 30}, // Spine
        {Sphere, {0.13f, 0, 0}, {0, 0.13f, 0}, 5, JointKind::Character, Y, X, -40, 40, 30, 30},    // Head
        {Capsule,
         {0.06f, 0.3f, 0},
         {0, -0.15f, 0},
         2,
         JointKind::Character,
         Y,
         X,
         -30,
         30,
         60,
         60}, // UpperArm.L
        {Capsule,
         {0.05f, 0.3f, 0},
         {0, -0.15f, 0},
         1.5f,
         JointKind::Hinge,
         X,
         none,
         -130,
         0,
         0,
         0}, // LowerArm.L
        {Capsule,
         {0.06f, 0.3f, 0},
         {0, -0.15f, 0},
         2,
         JointKind::Character,
         Y,
         X,
         -30,
         30,
         60,
         60}, // UpperArm.R
        {Capsule,
         {0.05f, 0.3f, 0},
         {0, -0.15f, 0},
         1.5f,
         JointKind::Hinge,
         X,
         none,
         -130,
         0,
         0,
         0}, // LowerArm.R
        {Capsule,
         {0.08f, 0.45f, 0},
         {0, -0.225f, 0},
         5,
         JointKind::Character,
         Y,
         X,
         -20,
         20,
         60,
         30}, // UpperLeg.L
        {Capsule,
         {0.06f, 0.45f, 0},
         {0, -0.225f, 0},
         3.5f,
         JointKind::Hinge,
         X,
         none,
         0,
         130,
         0,
         0}, // LowerLeg.L
        {Capsule,
         {0.08f, 0.45f, 0},
         {0, -0.225f, 0},
         5,
         JointKind::Character,
         Y,
         X,
         -20,
         20,
         60,
         30}, // UpperLeg.R
        {Capsule,
         {0.06f, 0.45f, 0},
         {0, -0.225f, 0},
         3.5f,
         JointKind::Hinge,
         X,
         none,
         0,
         130,
         0,
         0}, // LowerLeg.R
    }};
    return bones;
}

constexpr float kRootRadius = 0.3f, kRootHeight = 1.8f;
const Vec3 kRootCenter(0, 0.9f, 0);

Vec3 FighterBase(int i, int n) {
    int side = int(std::ceil(std::sqrt(float(n))));
    float half = 0.5f * kSpacing * float(side - 1);
    return {kSpacing * float(i % side) - half, 0.f, kSpacing * float(i / side) - half};
}

// Stand-pose world position of every bone's pivot (rotations are the identity).
std::array<Vec3, HumanoidRig::BoneCount> BonePositions(Vec3 base) {
    std::array<Vec3, HumanoidRig::BoneCount> p{};
    for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
        int parent = HumanoidRig::kBones[b].parent;
        p[b] = (parent < 0 ? base : p[parent]) + HumanoidRig::kStandPositions[b];
    }
    return p;
}

struct Lcg {
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24) * 2.f - 1.f;
    }
    Vec3 InUnitSphere() {
        for (;;) {
            Vec3 v(Next(), Next(), Next());
            if (glm::dot(v, v) <= 1.f) return v;
        }
    }
};

// The hit: spin 15 and the base push along the fighter's forward plus up, at the root + 1 m.
const Vec3 kPush(0, 5, 75);

Vec3 UprightOffset(int step, int i) {
    float t = float(step) * kStep + float(i);
    return {0.3f * std::cos(t), 0.f, 0.3f * std::sin(t)};
}

// ---- game side: components -------------------------------------------------------------------

struct GameFighter {
    Object* root = nullptr;
    RigidBody* body = nullptr;
    CapsuleCollider* col = nullptr;
    std::array<Object*, HumanoidRig::BoneCount> bones{};
    std::array<RigidBody*, HumanoidRig::BoneCount> bodies{};
    Vec3 base{0.f};
};

struct GameScene {
    World world;
    std::vector<GameFighter> fighters;
    PhysicsSystem* physics = nullptr;

    explicit GameScene(int n) {
        Object* floor = Object::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        floor->tag = "Ground";
        for (int i = 0; i < n; ++i)
            fighters.push_back(Build(FighterBase(i, n), i == 0));
        physics = &PhysicsSystem::Get();
        physics->Sync();
    }

    GameFighter Build(Vec3 base, bool player) {
        GameFighter f;
        f.base = base;
        f.root = Object::Create("Fighter");
        f.root->transform().SetPosition(base);
        f.root->layer = kLayer;
        f.body = f.root->AddComponent<RigidBody>();
        f.body->SetMass(50);
        f.body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        f.body->SetIsKinematic(!player);
        Object* character = Object::Create(std::string(HumanoidRig::kCharacterName), f.root);
        character->layer = kLayer;
        f.col = character->AddComponent<CapsuleCollider>();
        f.col->SetRadius(kRootRadius);
        f.col->SetHeight(kRootHeight);
        f.col->SetCenter(kRootCenter);
        auto pos = BonePositions(base);
        for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
            const BoneSpec& s = Bones()[b];
            int parent = HumanoidRig::kBones[b].parent;
            Object* o = Object::Create(std::string(HumanoidRig::kBones[b].name),
                                       parent < 0 ? character : f.bones[parent]);
            o->layer = kLayer;
            o->transform().SetPosition(pos[b]);
            auto* rb = o->AddComponent<RigidBody>();
            rb->SetMass(s.mass);
            rb->SetIsKinematic(true);
            rb->SetSimulated(false);
            if (s.shape == ShapeType::Box) {
                auto* c = o->AddComponent<BoxCollider>();
                c->SetSize(s.size);
                c->SetCenter(s.center);
            } else if (s.shape == ShapeType::Sphere) {
                auto* c = o->AddComponent<SphereCollider>();
                c->SetRadius(s.size.x);
                c->SetCenter(s.center);
            } else {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->SetRadius(s.size.x);
                c->SetHeight(s.size.y);
                c->SetCenter(s.center);
            }
            if (s.joint == JointKind::Character) {
                auto* j = o->AddComponent<CharacterJoint>();
                j->SetAxis(s.axis);
                j->swingAxis = s.swing;
                j->lowTwistLimit = s.lo;
                j->highTwistLimit = s.hi;
                j->swing1Limit = s.swing1;
                j->swing2Limit = s.swing2;
                j->SetConnectedBody(f.bodies[parent]);
            } else if (s.joint == JointKind::Hinge) {
                auto* j = o->AddComponent<HingeJoint>();
                j->SetAxis(s.axis);
                j->SetUseLimits(true);
                j->SetLimits({s.lo, s.hi});
                j->SetEnablePreprocessing(false);
                j->SetConnectedBody(f.bodies[parent]);
            }
            f.bones[b] = o;
            f.bodies[b] = rb;
        }
        return f;
    }

    // What a frame of the upright game does to the bodies: roots walk, the player is steered.
    void Drive(const std::vector<Vec3>& targets) {
        for (size_t i = 0; i < fighters.size(); ++i) {
            GameFighter& f = fighters[i];
            if (i == 0)
                f.body->SetVelocity(targets[0]);
            else
                f.root->transform().SetPosition(f.base + targets[i]);
        }
    }

    void KnockDown(Lcg& rng) {
        for (GameFighter& f : fighters) {
            for (RigidBody* rb : f.bodies) {
                rb->SetIsKinematic(false);
                rb->SetSimulated(true);
            }
            f.body->SetUseGravity(true);
            f.col->SetEnabled(true);
            f.body->SetIsKinematic(false);
            f.body->SetConstraints(RigidbodyConstraints::None);
            f.body->SetMass(1);
            f.body->SetVelocity(Vec3(0.f));
            f.bones[HumanoidRig::Hips]->SetParent(nullptr);
            Vec3 spin = rng.InUnitSphere() * 15.f;
            Vec3 at = f.root->transform().position() + Vec3(0, 1, 0);
            for (RigidBody* rb : f.bodies) {
                rb->AddTorque(spin);
                rb->AddForceAtPosition(kPush, at);
            }
            f.body->AddTorque(spin);
            f.body->AddForceAtPosition(kPush, at);
        }
    }

    void Step() { physics->Step(kStep); }
};

// ---- floor side: bare Bullet ----------------------------------------------------------------

struct FloorFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
    }
};

btVector3 Bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

float Damping(float drag) {
    return drag <= 0.f ? 0.f : 1.f - std::pow(1.f + drag * kStep, -1.f / kStep);
}

btQuaternion Basis(Vec3 x, Vec3 y) {
    x = glm::normalize(x);
    y = glm::normalize(y - x * glm::dot(x, y));
    Quat q = glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
    return btQuaternion(q.x, q.y, q.z, q.w);
}

struct FloorFighter {
    btRigidBody* root = nullptr;
    std::array<btRigidBody*, HumanoidRig::BoneCount> bones{};
    std::array<float, HumanoidRig::BoneCount> masses{};
    std::vector<btTypedConstraint*> joints;
    Vec3 base{0.f};
};

struct FloorScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    FloorFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::unique_ptr<btCollisionObject> ground;
    std::vector<FloorFighter> fighters;

    explicit FloorScene(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(ground.get(), 1, -1);
        for (int i = 0; i < n; ++i)
            fighters.push_back(Build(FighterBase(i, n), i == 0));
    }

    ~FloorScene() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }

    btRigidBody* Body(btCollisionShape* shape, float mass, const btVector3& com) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), com);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* rb = bodies.back().get();
        rb->setDamping(0, Damping(0.05f));
        return rb;
    }

    static void MakeKinematic(btRigidBody* rb) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        rb->setGravity(btVector3(0, 0, 0));
    }

    static void MakeDynamic(btRigidBody* rb, float mass) {
        btVector3 inertia(0, 0, 0);
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
        rb->setCollisionFlags(rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
        rb->forceActivationState(ACTIVE_TAG);
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, -9.81f, 0));
        rb->updateInertiaTensor();
    }

    FloorFighter Build(Vec3 base, bool player) {
        FloorFighter f;
        f.base = base;
        shapes.push_back(std::make_unique<btCapsuleShape>(kRootRadius, kRootHeight - 2 * kRootRadius));
        f.root = Body(shapes.back().get(), 50, Bt(base + kRootCenter));
        f.root->setAngularFactor(0);
        if (player)
            MakeDynamic(f.root, 50);
        else
            MakeKinematic(f.root);
        world.addRigidBody(f.root, 1 << kLayer, -1);
        auto pos = BonePositions(base);
        for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
            const BoneSpec& s = Bones()[b];
            if (s.shape == ShapeType::Box)
                shapes.push_back(std::make_unique<btBoxShape>(Bt(s.size * 0.5f)));
            else if (s.shape == ShapeType::Sphere)
                shapes.push_back(std::make_unique<btSphereShape>(s.size.x));
            else
                shapes.push_back(std::make_unique<btCapsuleShape>(s.size.x, s.size.y - 2 * s.size.x));
            btRigidBody* rb = Body(shapes.back().get(), s.mass, Bt(pos[b] + s.center));
            MakeKinematic(rb); // out of the world while upright
            f.bones[b] = rb;
            f.masses[b] = s.mass;
            if (s.joint == JointKind::None) continue;
            int parent = HumanoidRig::kBones[b].parent;
            const BoneSpec& ps = Bones()[parent];
            btQuaternion basis =
                s.joint == JointKind::Hinge ? Basis(s.axis, {0, 1, 0}) : Basis(s.axis, s.swing);
            btTransform frameA(basis, Bt(-s.center)); // the pivot, in the bone's COM space
            btTransform frameB(basis,
                               Bt(pos[b] - (pos[parent] + ps.center))); // the same point, in the parent's
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*rb, *f.bones[parent], frameA, frameB,
                                                                      RO_XYZ);
            for (int i = 0; i < 3; ++i)
                c->setLimit(i, 0, 0);
            float d = 0.017453292f;
            if (s.joint == JointKind::Hinge) {
                c->setLimit(3, s.lo * d, s.hi * d);
                c->setLimit(4, 0, 0);
                c->setLimit(5, 0, 0);
            } else {
                c->setLimit(3, s.lo * d, s.hi * d);
                c->setLimit(4, -s.swing1 * d, s.swing1 * d);
                c->setLimit(5, -s.swing2 * d, s.swing2 * d);
            }
            for (int i = 3; i < 6; ++i)
                c->enableSpring(i, false);
            f.joints.push_back(c.get());
            joints.push_back(std::move(c));
        }
        return f;
    }

    void Drive(const std::vector<Vec3>& targets) {
        for (size_t i = 0; i < fighters.size(); ++i) {
            FloorFighter& f = fighters[i];
            if (i == 0) {
                f.root->setLinearVelocity(Bt(targets[0]));
                f.root->activate(true);
            } else {
                f.root->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), Bt(f.base + targets[i] + kRootCenter)));
            }
        }
    }

    void KnockDown(Lcg& rng) {
        for (FloorFighter& f : fighters) {
            for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
                MakeDynamic(f.bones[b], f.masses[b]);
                world.addRigidBody(f.bones[b], 1 << kLayer, -1);
            }
            for (auto* j : f.joints)
                world.addConstraint(j, true);
            world.removeRigidBody(f.root);
            MakeDynamic(f.root, 1);
            f.root->setAngularFactor(1);
            f.root->setLinearVelocity(btVector3(0, 0, 0));
            world.addRigidBody(f.root, 1 << kLayer, -1);
            Vec3 spin = rng.InUnitSphere() * 15.f;
            btVector3 at = f.root->getCenterOfMassPosition() - Bt(kRootCenter) + btVector3(0, 1, 0);
            for (btRigidBody* rb : f.bones) {
                rb->applyTorque(Bt(spin));
                rb->applyForce(Bt(kPush), at - rb->getCenterOfMassPosition());
            }
            f.root->applyTorque(Bt(spin));
            f.root->applyForce(Bt(kPush), at - f.root->getCenterOfMassPosition());
        }
    }

    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

// ---- the benchmark ----------------------------------------------------------------------------

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_PhysicsStep(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool down = state.range(1) != 0;
    const int warmup = down ? 25 : 500;
    // Upright steps are cheap: many of them keep the timer's noise down.
    const char* env = std::getenv("BRAWL_PHYSICS_BENCH_STEPS");
    const int timed = env ? std::max(1, std::atoi(env)) : down ? (n >= 100 ? 50 : 150) : 20000;
    double gameMs = 0, floorMs = 0;
    for (auto _ : state) {
        GameScene game(n);
        FloorScene floor(n);
        if (down) {
            Lcg gameRng, floorRng; // the same spins on both sides
            game.KnockDown(gameRng);
            floor.KnockDown(floorRng);
        }
        GameScene* g = &game;
        FloorScene* f = &floor;
        std::vector<Vec3> targets(size_t(n), Vec3(0.f));
        for (int s = 0; s < warmup + timed; ++s) {
            // The game's roots are moved by game code (agents, the player's steering) outside the
            // physics step; bare Bullet has to move its kinematic bodies itself, so that is timed.
            // Where the roots go this step (the player: its velocity), worked out outside the timing.
            if (!down) {
                targets[0] = {0.5f * std::cos(float(s) * kStep), 0, 0};
                for (int i = 1; i < n; ++i)
                    targets[i] = UprightOffset(s, i);
                g->Drive(targets);
            }
            auto t0 = std::chrono::steady_clock::now();
            if (s % 2 == 0) {
                g->Step();
                auto t1 = std::chrono::steady_clock::now();
                if (!down) f->Drive(targets);
                f->Step();
                auto t2 = std::chrono::steady_clock::now();
                if (s >= warmup) {
                    gameMs += Ms(t1 - t0);
                    floorMs += Ms(t2 - t1);
                }
            } else {
                if (!down) f->Drive(targets);
                f->Step();
                auto t1 = std::chrono::steady_clock::now();
                g->Step();
                auto t2 = std::chrono::steady_clock::now();
                if (s >= warmup) {
                    floorMs += Ms(t1 - t0);
                    gameMs += Ms(t2 - t1);
                }
            }
        }
        gameMs /= timed;
        floorMs /= timed;
        state.SetIterationTime(gameMs / 1000.0);
    }
    state.counters["game_ms"] = gameMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = gameMs / floorMs;
    std::printf("fighters=%d state=%s game_ms=%.3f floor_ms=%.3f ratio=%.2f\n", n, down ? "down" : "upright",
                gameMs, floorMs, gameMs / floorMs);
    std::fflush(stdout);
}

BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{10, 50, 100, 200}, {0, 1}})
    ->ArgNames({"fighters", "down"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
