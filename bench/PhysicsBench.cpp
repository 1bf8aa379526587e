// Physics step cost with N fighters, upright and knocked down, against a floor measured in the same
// run: the same Bullet bodies, shapes and joints, built in bare Bullet from the game's own rig and
// stepped with no game code. Both worlds step in lockstep (alternating which goes first) so that
// drift on a busy machine hits both alike.
//
// A fighter: a root body with the character's capsule (kinematic while upright, as the enemies are,
// except fighter 0 whose dynamic root is steered like the player's) and a copy of a character
// template (the humanoid rig with its ragdoll bodies and joints on the fighters' layer). Upright,
// the ragdoll is out of the world (Character::SetRagdoll(false)); knocked down, the ragdoll is on,
// the hips are detached, the root is released and every body gets the hit's spin and push once.
#include "BareBullet.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/HumanoidRig.h"
#include "game/match/GameConfig.h"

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
#include <map>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Times the game's physics step against plain Bullet running a matching simulation. GameScene
// builds the fighters from components; FloorScene then reads their transforms, masses, colliders
// and joints and makes Bullet bodies from them. BM_PhysicsStep feeds both the same input: Drive
// moves the upright roots on each step, or one KnockDown per side, with equally seeded generators,
// starts the fall. Step advances either world by kStep, and the summed times give the ratio.
// FloorScene has to be built before GameScene::KnockDown, because it takes the stand pose as the
// joints' rest pose and adds the bones to its world itself.
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.3f;

// Fills a square grid row by row, with the side rounded up so that all n fit. For n = 10 the side
// is 4 and half is 1.95, so fighter 0 stands at (-1.95, 0, -1.95) and fighter 9, in column 1 of
// row 2, at (-0.65, 0, 0.65). At n = 200 the side is 15 and the grid reaches 9.1 m from the
// centre, well inside the 40 m floor.
Vec3 FighterBase(int i, int n) {
    int side = int(std::ceil(std::sqrt(float(n))));
    float half = 0.5f * kSpacing * float(side - 1);
    return {kSpacing * float(i % side) - half, 0.f, kSpacing * float(i / side) - half};
}

// Small generator with a fixed seed: two fresh instances give the same sequence, which is how both
// worlds get equal spins without sharing state.
struct Lcg {
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // The unsigned product wraps at 32 bits by design. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, so the result lies in [-1, 1).
        return float(s >> 8) / float(1u << 24) * 2.f - 1.f;
    }
    // Draws points in the enclosing cube until one falls inside the sphere, so the number of Next
    // calls varies. Both sides must therefore make the same calls in the same order to stay in
    // step.
    Vec3 InUnitSphere() {
        for (;;) {
            Vec3 v(Next(), Next(), Next());
            if (glm::dot(v, v) <= 1.f) return v;
        }
    }
};

// The hit: spin up to 15 and the default push (forward 75, up 5), at the root + 1 m.
const Vec3 kPush(0, 5, 75);

// A circle of radius 0.3 m walked at one radian per second, with fighter i ahead by i radians. It
// is an offset from the base, not a move from the last place, so nothing accumulates over
// thousands of steps.
Vec3 UprightOffset(int step, int i) {
    float t = float(step) * kStep + float(i);
    return {0.3f * std::cos(t), 0.f, 0.3f * std::sin(t)};
}

// Drops the scale: Bullet transforms are rigid, so scale has to be worked into shapes and offsets
// separately.
Pose WorldPose(const Transform& t) {
    return Pose{t.position(), t.rotation()};
}

// ---- game side: components -------------------------------------------------------------------

struct GameFighter {
    Object* root = nullptr;
    RigidBody* body = nullptr;
    Character* character = nullptr;
    Vec3 base{0.f};
};

struct GameScene {
    World world;
    std::vector<GameFighter> fighters;
    PhysicsSystem* physics = nullptr;

    explicit GameScene(int n) {
        Physics::ResetSettings();
        RegisterCharacterTemplates();
        GameConfig::instance(); // the templates dress themselves from it
        Object* floor = Object::Create("Floor");
        // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, where the
        // fighters' bases are.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        floor->tag = "Ground";
        const auto& looks = CharacterLooks();
        for (int i = 0; i < n; ++i) {
            GameFighter f;
            f.base = FighterBase(i, n);
            f.root = Object::Create("Fighter");
            f.root->layer = HumanoidRig::kLayer;
            f.root->transform().SetPosition(f.base);
            f.body = f.root->AddComponent<RigidBody>();
            f.body->SetMass(50);
            f.body->SetConstraints(RigidbodyConstraints::FreezeRotation);
            // Only fighter 0 is dynamic, which is why Drive steers it by velocity and places the
            // others directly.
            f.body->SetIsKinematic(i != 0);
            Object* rig = Prefabs::Instantiate(looks[size_t(i) % looks.size()].prefabName, f.root);
            f.character = rig ? rig->GetComponent<Character>() : nullptr;
            if (!f.character) {
                std::fprintf(stderr, "no character template to build fighters from\n");
                std::exit(1);
            }
            fighters.push_back(f);
        }
        world.Frame(kStep); // start handlers: the rigs record their stand pose and go kinematic
        physics = &PhysicsSystem::Get();
        physics->Sync();
    }

    // targets holds two kinds of value: entry 0 is a velocity, the others are offsets from each
    // fighter's base. FloorScene::Drive reads the same vector in the same way.
    void Drive(const std::vector<Vec3>& targets) {
        for (size_t i = 0; i < fighters.size(); ++i) {
            GameFighter& f = fighters[i];
            if (i == 0)
                f.body->SetVelocity(targets[0]);
            else
                f.root->transform().SetPosition(f.base + targets[i]);
        }
    }

    // FloorScene::KnockDown repeats this for the bare bodies, so a change to masses, forces or the
    // order of random draws here has to be made there too. One spin is drawn per fighter and
    // shared by all its bodies.
    void KnockDown(Lcg& rng) {
        for (GameFighter& f : fighters) {
            f.character->SetRagdoll(true);
            f.body->SetUseGravity(true);
            if (f.character->col) f.character->col->SetEnabled(true);
            f.body->SetIsKinematic(false);
            f.body->SetConstraints(RigidbodyConstraints::None);
            f.body->SetMass(1);
            f.body->SetVelocity(Vec3(0.f));
            const auto& bodies = f.character->rigidbodies();
            // The first body is the hips. With no parent, the ragdoll is no longer carried along
            // by the root, which now falls as a body of its own.
            bodies.front()->object().SetParent(nullptr);
            Vec3 spin = rng.InUnitSphere() * 15.f;
            // One world point for the whole fighter: bodies away from it get a turning effect from
            // the push besides the shared spin.
            Vec3 at = f.root->transform().position() + Vec3(0, 1, 0);
            for (const auto& rb : bodies) {
                rb->AddTorque(spin);
                rb->AddForceAtPosition(kPush, at);
            }
            f.body->AddTorque(spin);
            f.body->AddForceAtPosition(kPush, at);
        }
    }

    void Step() { physics->Step(kStep); }
};

// ---- floor side: bare Bullet, built from what the game scene holds ---------------------------

using bare::Bt;

// Builds a rotation whose X axis is exactly x, with y bent to be perpendicular to it. When y is
// parallel to x, world up takes its place, or world X if x itself is nearly vertical. For x = y =
// (1, 0, 0) the remainder is zero, up is chosen, and the result is the identity.
Quat Basis(Vec3 x, Vec3 y) {
    x = glm::normalize(x);
    y = y - x * glm::dot(x, y);
    if (glm::length(y) < 1e-5f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c) {
    ShapeSettings g = c.Geometry();
    Vec3 sc = glm::abs(c.transform().lossyScale());
    switch (g.type) {
    case ShapeType::Box: {
        // The lower bound keeps a flat box from having a zero extent.
        Vec3 h = glm::max(glm::abs(g.size) * sc * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(Bt(h));
        float minHalf = std::min({h.x, h.y, h.z});
        // Bullet keeps a box's collision margin inside its extents, so thin boxes need a smaller
        // one than the usual 0.04. A half extent of 0.03 gets a margin of 0.015.
        if (minHalf < 0.04f) box->setMargin(minHalf * 0.5f);
        return box;
    }
    case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(std::abs(g.radius) * std::max({sc.x, sc.y, sc.z}));
    case ShapeType::Capsule: {
        int d = std::clamp(g.direction, 0, 2);
        // The radius follows the larger scale of the two axes across the capsule; the scale along
        // it affects only the length.
        float r = std::abs(g.radius) * std::max(sc[(d + 1) % 3], sc[(d + 2) % 3]);
        // Bullet wants the length between the cap centres, not the full height. Height 1.8 with
        // radius 0.3 at scale 1 gives 1.2; a height below two radii gives 0, which is a sphere.
        float cyl = std::max(0.f, std::abs(g.height) * sc[d] - 2.f * r);
        if (d == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (d == 1) return std::make_unique<btCapsuleShape>(r, cyl);
        return std::make_unique<btCapsuleShapeZ>(r, cyl);
    }
    case ShapeType::Mesh:
        break;
    }
    return nullptr;
}

// Describes one Bullet body. The pointer does not own it; FloorScene::bodies does. The mass is
// kept here because a kinematic body has mass 0 in Bullet and KnockDown needs the real value back.
struct FloorBody {
    btRigidBody* rb = nullptr;
    Vec3 com{0.f}; // centre of mass in the pivot's space
    float mass = 1.f;
    int group = 0, mask = 0;
};

struct FloorFighter {
    FloorBody root;
    std::vector<FloorBody> bones;
    std::vector<btTypedConstraint*> joints;
    Vec3 base{0.f};
};

// Member order matters: the world holds pointers to the config, dispatcher, broadphase and solver,
// so they come before it and outlive it. Shapes come before bodies, and bodies before joints, so
// that whatever is pointed at is destroyed last.
struct FloorScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    bare::FloorFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::unique_ptr<btCollisionObject> ground;
    std::vector<FloorFighter> fighters;

    explicit FloorScene(GameScene& game) {
        world.setGravity(Bt(Physics::gravity()));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Skips the bounds update for sleeping and static objects. The ground gets its bounds when
        // it is added, so its transform has to be set first.
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        // Group 1 is the bit of layer 0, paired with that layer's row of the collision matrix.
        world.addCollisionObject(ground.get(), 1, int(Physics::collisionMatrix()[0]));
        for (GameFighter& g : game.fighters)
            fighters.push_back(Mirror(g));
    }

    // Takes everything out of the world before the members that own it are destroyed. Upright, the
    // joints were never added, and Bullet's removal does nothing for those; bodies are checked
    // because the bones may be outside the world.
    ~FloorScene() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }

    static void MakeKinematic(btRigidBody* rb) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        // Setting mass 0 makes Bullet flag the body as static, so that flag is cleared afterwards.
        // Left on, the body would count as immovable rather than as one moved by hand.
        rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        rb->setGravity(btVector3(0, 0, 0));
    }

    // Undoes MakeKinematic. The mass goes in before the gravity, because Bullet stores gravity as
    // a force computed from the current mass.
    void MakeDynamic(btRigidBody* rb, float mass) {
        btVector3 inertia(0, 0, 0);
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
        rb->setCollisionFlags(rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
        // A plain state change is ignored while deactivation is disabled, so it has to be forced
        // to let the body sleep again.
        rb->forceActivationState(ACTIVE_TAG);
        // Keeps addRigidBody from replacing the body's own gravity with the world's.
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(world.getGravity());
        // The world-space inertia is not refreshed by setMassProps; without this the first step
        // would turn the body with the old value, zero after being kinematic.
        rb->updateInertiaTensor();
    }

    // The Bullet body the physics layer makes for `src`: its one collider as the shape, the centre
    // of mass at the collider's centre.
    FloorBody Body(RigidBody& src, const std::vector<Collider*>& colliders) {
        Collider* col = nullptr;
        for (Collider* c : colliders)
            if (c->attachedRigidbody() == &src && c->isActiveAndEnabled()) col = c;
        if (!col) {
            std::fprintf(stderr, "a rig body without a collider\n");
            std::exit(1);
        }
        FloorBody b;
        Pose pivot = WorldPose(src.transform());
        const Transform& ct = col->transform();
        // The centre is scaled here since poses carry no scale: a centre at y = 0.9 under scale 2
        // lies 1.8 m from the pivot.
        Vec3 offset = ct.lossyScale() * col->center();
        b.com = &col->object() == &src.object()
                    ? offset
                    : pivot.Inverse().TransformPoint(ct.position() + ct.rotation() * offset);
        b.mass = src.mass();
        int layer = col->object().layer;
        b.group = 1 << layer;
        b.mask = int(Physics::collisionMatrix()[layer]);
        shapes.push_back(ShapeOf(*col));
        btCollisionShape* shape = shapes.back().get();
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape, inertia);
        // Bullet puts a body's origin at its centre of mass, so the start transform is the pivot
        // moved by com.
        info.m_startWorldTransform = Bt(pivot * Pose{b.com, Quat(1, 0, 0, 0)});
        bodies.push_back(std::make_unique<btRigidBody>(info));
        b.rb = bodies.back().get();
        b.rb->setDamping(bare::Damping(src.drag(), kStep), bare::Damping(src.angularDrag(), kStep));
        if (src.constraints() == RigidbodyConstraints::FreezeRotation) b.rb->setAngularFactor(0);
        if (src.isKinematic())
            MakeKinematic(b.rb);
        else
            MakeDynamic(b.rb, b.mass);
        // Bones that are out of the game's world are made but not added; KnockDown adds them
        // later.
        if (src.simulated()) world.addRigidBody(b.rb, b.group, b.mask);
        return b;
    }

    // The joint the physics layer makes for `j`: the same frames, limits and springs.
    btTypedConstraint* JointOf(Joint& j, const FloorBody& owner, const FloorBody& connected,
                               RigidBody& ownerSrc, RigidBody& connectedSrc) {
        JointSettings s = j.Settings();
        const Transform& t = j.transform();
        Pose ownerPivot = WorldPose(ownerSrc.transform());
        // The anchor goes through the joint's full transform, scale included, and then into the
        // owner's unscaled space.
        Pose frameA{ownerPivot.InverseTransformPoint(t.TransformPoint(j.anchor())),
                    Basis(s.axis, s.secondaryAxis)};
        Pose world = ownerPivot * frameA;
        // Expresses the same world frame in the connected body's space, so the two frames coincide
        // now and the current pose becomes the joint's zero. Limits and spring targets are
        // measured from it.
        Pose frameB = WorldPose(connectedSrc.transform()).Inverse() * world;
        // Moves the frame from the pivot to the centre of mass. An anchor on the pivot of a body
        // whose com is (0, 0.2, 0) ends up at (0, -0.2, 0).
        btTransform fa = Bt(Pose{-owner.com, Quat(1, 0, 0, 0)} * frameA);
        btTransform fb = Bt(Pose{-connected.com, Quat(1, 0, 0, 0)} * frameB);
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*owner.rb, *connected.rb, fa, fb, RO_XYZ);
        const float d = 0.017453292f;
        // Bullet numbers the axes 0 to 2 for translation and 3 to 5 for rotation, hence the 3 + i
        // below.
        for (int i = 0; i < 3; ++i) {
            switch (s.linear[i]) {
            case JointMotion::Locked:
                c->setLimit(i, 0, 0);
                break;
            case JointMotion::Limited:
                c->setLimit(i, -std::abs(s.linearLimit), std::abs(s.linearLimit));
                break;
            case JointMotion::Free:
                // A lower limit above the upper one is Bullet's way of saying the axis is free.
                c->setLimit(i, 1, -1);
                break;
            }
            switch (s.angular[i]) {
            case JointMotion::Locked:
                c->setLimit(3 + i, 0, 0);
                break;
            case JointMotion::Limited:
                // The bounds are sorted because a swapped pair would read as free. Low 20 and high
                // -70 degrees become -1.222 and 0.349 radians.
                c->setLimit(3 + i, std::min(s.angularLow[i], s.angularHigh[i]) * d,
                            std::max(s.angularLow[i], s.angularHigh[i]) * d);
                break;
            case JointMotion::Free:
                c->setLimit(3 + i, 1, -1);
                break;
            }
            bool spring = s.spring[i] && (s.stiffness[i] > 0.f || s.damping[i] > 0.f);
            c->enableSpring(3 + i, spring);
            if (spring) {
                c->setStiffness(3 + i, s.stiffness[i]);
                c->setDamping(3 + i, s.damping[i]);
                c->setEquilibriumPoint(3 + i, s.target[i] * d);
            }
        }
        joints.push_back(std::move(c));
        return joints.back().get();
    }

    // Makes all the bones before any joint, since a joint may connect to a body later in the list.
    // The index map turns a game body into its place in bones.
    FloorFighter Mirror(GameFighter& g) {
        FloorFighter f;
        f.base = g.base;
        std::vector<Collider*> colliders = g.root->GetComponentsInChildren<Collider>();
        f.root = Body(*g.body, colliders);
        std::map<RigidBody*, size_t> index;
        const auto& rigBodies = g.character->rigidbodies();
        for (const auto& rb : rigBodies) {
            index[rb.get()] = f.bones.size();
            f.bones.push_back(Body(*rb, colliders));
        }
        for (const auto& rb : rigBodies) {
            Joint* j = rb->object().GetComponent<Joint>();
            // Leaves out joints with no connected body or with one outside this rig, as there is
            // no mirrored body to attach to.
            if (!j || !j->connectedBody() || !index.count(j->connectedBody())) continue;
            f.joints.push_back(JointOf(*j, f.bones[index[rb.get()]], f.bones[index[j->connectedBody()]], *rb,
                                       *j->connectedBody()));
        }
        return f;
    }

    void Drive(const std::vector<Vec3>& targets) {
        for (size_t i = 0; i < fighters.size(); ++i) {
            FloorFighter& f = fighters[i];
            if (i == 0) {
                f.root.rb->setLinearVelocity(Bt(targets[0]));
                // Setting a velocity does not wake a sleeping Bullet body, so it is woken
                // explicitly.
                f.root.rb->activate(true);
            } else {
                // The com is added because Bullet's transform sits there, not at the feet. The
                // rotation is the identity since upright roots only slide.
                f.root.rb->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), Bt(f.base + targets[i] + f.root.com)));
            }
        }
    }

    // Adds every bone and joint, so it can run only once per scene.
    void KnockDown(Lcg& rng) {
        for (FloorFighter& f : fighters) {
            for (FloorBody& b : f.bones) {
                MakeDynamic(b.rb, b.mass);
                // Bodies are made dynamic before they are added, so the broadphase and the world's
                // lists see them in their final state.
                world.addRigidBody(b.rb, b.group, b.mask);
            }
            for (auto* j : f.joints)
                world.addConstraint(j, true);
            // Taking the root out and adding it again drops the collision pairs found while it was
            // kinematic and has them filtered afresh.
            world.removeRigidBody(f.root.rb);
            MakeDynamic(f.root.rb, 1);
            // Lifts the rotation lock that Body set for FreezeRotation; otherwise the spin would
            // have no effect on the root.
            f.root.rb->setAngularFactor(1);
            f.root.rb->setLinearVelocity(btVector3(0, 0, 0));
            world.addRigidBody(f.root.rb, f.root.group, f.root.mask);
            Vec3 spin = rng.InUnitSphere() * 15.f;
            // Gets back from the centre of mass to the pivot, then up 1 m. Plain subtraction is
            // enough because the root has not turned yet.
            btVector3 at = f.root.rb->getCenterOfMassPosition() - Bt(f.root.com) + btVector3(0, 1, 0);
            for (FloorBody& b : f.bones) {
                b.rb->applyTorque(Bt(spin));
                // applyForce takes the point relative to the centre of mass. Bullet clears forces
                // after a step, so the push acts for 0.02 s: on a 1 kg body, 75 forward gives 1.5
                // m/s.
                b.rb->applyForce(Bt(kPush), at - b.rb->getCenterOfMassPosition());
            }
            f.root.rb->applyTorque(Bt(spin));
            f.root.rb->applyForce(Bt(kPush), at - f.root.rb->getCenterOfMassPosition());
        }
    }

    // With zero substeps allowed, Bullet advances exactly once by the time given, with no leftover
    // carried over. Kinematic bodies get their velocity from how far Drive moved them.
    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

// ---- the benchmark ----------------------------------------------------------------------------

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_PhysicsStep(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool down = state.range(1) != 0;
    // Untimed steps at the start: 0.5 s of falling, or 10 s of standing.
    const int warmup = down ? 25 : 500;
    // Upright steps are cheap: many of them keep the timer's noise down.
    const char* env = std::getenv("BRAWL_PHYSICS_BENCH_STEPS");
    // The override is at least 1, so text that is not a number still gives one timed step. The
    // preset counts are even, so each running order is timed equally often.
    const int timed = env ? std::max(1, std::atoi(env)) : down ? (n >= 100 ? 50 : 150) : 20000;
    double gameMs = 0, floorMs = 0;
    for (auto _ : state) {
        GameScene game(n);
        FloorScene floor(game);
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
                // The integral of this velocity is 0.5 sin t, so the player sways about half a
                // metre around its start instead of walking off.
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
                // Both orders add to the same two sums; only the meaning of the two intervals is
                // swapped in the other branch.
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
        // The library expects seconds. Only the game's time is reported as the benchmark's time;
        // the floor shows up in the counters.
        state.SetIterationTime(gameMs / 1000.0);
    }
    state.counters["game_ms"] = gameMs;
    state.counters["floor_ms"] = floorMs;
    // Above 1 is the cost added over bare Bullet: 0.30 ms against 0.25 ms gives 1.20.
    state.counters["ratio"] = gameMs / floorMs;
    std::printf("fighters=%d state=%s game_ms=%.3f floor_ms=%.3f ratio=%.2f\n", n, down ? "down" : "upright",
                gameMs, floorMs, gameMs / floorMs);
    std::fflush(stdout);
}

// One iteration, because the function loops over the steps itself and its sums are not reset
// between iterations. Manual time keeps scene building and warm-up out of the result.
BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{10, 50, 100, 200}, {0, 1}})
    ->ArgNames({"fighters", "down"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
