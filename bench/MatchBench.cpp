// Whole match frames with the game's own fighters, and how fast a headless match plays.
//
// BM_MatchFrame: 30 Hz frames of a real match scene (the square arena for 10 fighters, its crowd
// versions Square_50/100/200 of the same density, zones and kill zone; HUD, kill zone and match
// systems included, the bot at the player's controls, no rendering), the first minute of three
// seeded matches, against two floors measured in the same run, the three frames taking turns:
//  - the floor: bare Bullet and a Detour crowd that hold what the game's hold. Each frame it takes
//    the game's last frame: a fighter's root is in its world, kinematic or dynamic with the game's
//    mass, exactly while the game's is; its ragdoll (the fighter's own build, joints as the rig's)
//    is in the world exactly while the game's ragdoll is, entering where the game's lies and moving
//    as it moves; the forces the game's frame left for its next step (a throw) push the floor's
//    bodies too; its crowd holds an agent exactly while the game's crowd holds one (none for the
//    player, none while down), asked to walk where the game's is asked. Kinematic roots follow
//    their agents and turn towards where they walk as the game's agents turn them. The arena's
//    hazard props (a kinematic trigger sphere on an agent) are held the same way. What the floor
//    takes from the game is read outside the timed frames; applying it is timed.
//  - the previous floor, for comparison: its own flat arena, the fighters mirrored by their state
//    (a state other than Default counts as down), agents for all fighters walking to random points.
// down_share is the mean share of fighters whose ragdoll is in the game's physics world; the
// game_contacts and floor_contacts counters show both worlds touch alike.
//
// BM_HeadlessMatch: seeded ten-fighter matches on the first arena (seeds 1, 2, 3, one an
// iteration) played to their ends by the match runner; game seconds per wall-clock second.
#include "BareBullet.h"
#include "BenchMatch.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRuntime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/Registration.h"
#include "game/control/CameraController.h"
#include "game/control/InputManager.h"
#include "game/control/PlayerBot.h"
#include "game/control/Zone.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/HumanoidRig.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/fighters/RigSettings.h"
#include "game/match/GameManager.h"
#include "game/match/MatchRunner.h"
#include "game/match/UI.h"
#include "vesk/audio/Audio.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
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

// ---- the game: a real match scene ----------------------------------------------------------------

// The scene of an n-fighter match: the square arena, or its crowd version of the same density.
std::string SceneFor(int n) {
    return n == 10 ? "Game_0" : "Square_" + std::to_string(n);
}

struct GameMatch {
    World world;
    std::vector<Ref<Interactive>> fighters; // the player first, then in scene order
    bool loaded = false;

    GameMatch(const std::string& scene, uint64_t seed) {
        Physics::ResetSettings();
        RegisterAllComponents();
        Random::InitState(seed);
        // The game sets up its audio in the start scene, long before a match: here too, or the
        // first hit of the timed frames would load and decode every clip.
        Vesk::Audio::Init();
        loaded = bench::EnterMatchScene(scene);
        if (!loaded) return;
        for (Interactive* f : world.FindObjectsOfType<Interactive>())
            fighters.emplace_back(f);
        std::stable_partition(fighters.begin(), fighters.end(),
                              [](const Ref<Interactive>& f) { return f->GetComponent<PlayerInteractive>(); });
    }

    bool Finished() const { return UI::instance && UI::instance->isFinished(); }
    [[gnu::noinline]] void Frame() { world.Frame(kFrame); } // a name for profilers

    // Which fighters are knocked down (or dead and falling) right now, by their state.
    std::vector<bool> DownFlags() const {
        std::vector<bool> down;
        for (const Ref<Interactive>& f : fighters)
            down.push_back(!f || f->interactiveState != Interactive::InteractiveState::Default);
        return down;
    }
};

// What the floor takes from the game each frame, read outside the timed frames: which of a fighter's
// bodies are in the game's physics world, and what its crowd agent is asked to do.
struct FighterView {
    bool rootIn = false, rootKinematic = true, rootFrozen = true;
    float rootMass = 50;
    Pose root;
    Vec3 rootVelocity{0};
    Vec3 rootForce{0}, rootTorque{0}; // added in the frame, for the next step (a throw)
    bool ragdollIn = false;
    std::array<Pose, HumanoidRig::BoneCount> bones; // pivot poses, read while the ragdoll is in
    std::array<Vec3, HumanoidRig::BoneCount> linear, angular, force, torque;
    bool agentIn = false, following = false;
    Vec3 destination{0};
};

void ReadGame(GameMatch& game, std::vector<FighterView>& views) {
    PhysicsWorld& physics = PhysicsSystem::Get().world();
    views.resize(game.fighters.size());
    for (size_t i = 0; i < game.fighters.size(); ++i) {
        FighterView& v = views[i];
        Interactive* f = game.fighters[i].get();
        RigidBody* root = f ? f->body() : nullptr;
        Character* ch = f ? f->character() : nullptr;
        if (!root || !ch) {
            v = FighterView{};
            continue;
        }
        v.rootIn = physics.InWorld(root->handle());
        v.rootKinematic = root->isKinematic();
        v.rootMass = root->mass();
        v.rootFrozen = root->constraints() == RigidbodyConstraints::FreezeRotation;
        v.root = {root->transform().position(), root->transform().rotation()};
        v.rootVelocity = root->velocity();
        v.rootForce = root->pendingForce();
        v.rootTorque = root->pendingTorque();
        const auto& bodies = ch->rigidbodies();
        v.ragdollIn = !bodies.empty() && bodies[0] && physics.InWorld(bodies[0]->handle());
        if (v.ragdollIn)
            for (size_t b = 0; b < bodies.size() && b < v.bones.size(); ++b) {
                if (!bodies[b]) continue;
                v.bones[b] = {bodies[b]->transform().position(), bodies[b]->transform().rotation()};
                v.linear[b] = bodies[b]->velocity();
                v.angular[b] = bodies[b]->angularVelocity();
                v.force[b] = bodies[b]->pendingForce();
                v.torque[b] = bodies[b]->pendingTorque();
            }
        const NavAgent* agent = f->GetComponent<NavAgent>();
        v.agentIn = agent && agent->isActiveAndEnabled() && agent->crowdSlot() >= 0;
        v.following = v.agentIn && agent->following();
        if (agent) v.destination = agent->destination();
    }
}

// The arena's other bodies that walk the navmesh (hazard props: a kinematic trigger sphere carried
// by an agent), as the floor takes them from the game.
struct PropView {
    bool bodyIn = false, agentIn = false, following = false;
    Vec3 destination{0};
};

// ---- the honest floor: bare Bullet and a Detour crowd holding what the game's hold ---------------

// The rig a fighter was built from: its character template's look, known by its price.
RigSettings RigOf(Interactive& f) {
    const Character* ch = f.character();
    for (const CharacterLook& look : CharacterLooks())
        if (ch && look.price == ch->price) return RigSettings::Make(look.build, look.hat, look.overall);
    return RigSettings::Make({}, HatStyle::None, false);
}

struct HonestFloor {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    bare::FloorFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::unique_ptr<NavRuntime> nav;

    struct Fighter {
        btRigidBody* root = nullptr;
        Vec3 rootCenter{0}; // the capsule's centre above the fighter's origin
        std::vector<btRigidBody*> bones;
        std::vector<Vec3> centers; // each bone's collider centre in the bone's frame
        std::vector<btTypedConstraint*> joints;
        bool rootIn = false, rootKinematic = false, rootFrozen = true, ragdollIn = false;
        float rootMass = 50;
        int agent = -1;
        bool moving = false;
        Vec3 requested{0};
        Quat facing{1, 0, 0, 0};
        NavAgentParams params;
        float angularSpeed = 0; // degrees per second, as the game's agent turns
    };
    std::vector<Fighter> fighters;
    // The game's view of the last frame, applied at the start of the next floor frame.
    std::vector<FighterView> views;
    struct Prop {
        Ref<NavAgent> game;
        btRigidBody* body = nullptr;
        bool bodyIn = false;
        int agent = -1;
        bool moving = false;
        Vec3 requested{0};
        Quat facing{1, 0, 0, 0};
        NavAgentParams params;
        float angularSpeed = 0, baseOffset = 0;
        int group = 0, mask = 0;
    };
    std::vector<Prop> props;
    std::vector<PropView> propViews;
    double accumulator = 0;
    // Bodies and agents held, summed over frames (a check that both worlds hold the same).
    double bodyFrames = 0, agentFrames = 0;

    explicit HonestFloor(GameMatch& game) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        // The scene's static boxes (floors and kill zone) and its navmesh, from the same settings.
        NavGeometry geometry;
        NavMeshSettings navSettings;
        for (NavMeshSurface* s : game.world.FindObjectsOfType<NavMeshSurface>())
            navSettings = s->settings;
        for (BoxCollider* c : game.world.FindObjectsOfType<BoxCollider>()) {
            if (c->GetComponentInParent<RigidBody>()) continue;
            const Transform& t = c->transform();
            const Vec3 size = c->size() * t.lossyScale();
            const Vec3 center = t.TransformPoint(c->center());
            shapes.push_back(std::make_unique<btBoxShape>(bare::Bt(size * 0.5f)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(bare::Bt(t.rotation()), bare::Bt(center)));
            world.addCollisionObject(o.get(), 1 << c->object().layer, -1);
            statics.push_back(std::move(o));
            if (c->object().CompareTag("Ground")) geometry.AddBox(center, size, t.rotation());
        }
        std::string error;
        nav = NavRuntime::Create(geometry, navSettings, error);
        if (!nav) std::fprintf(stderr, "floor navmesh: %s\n", error.c_str());

        ReadGame(game, views);
        for (size_t i = 0; i < game.fighters.size(); ++i) {
            Interactive& f = *game.fighters[i];
            fighters.push_back(Build(RigOf(f), views[i].root));
            Fighter& d = fighters.back();
            if (const NavAgent* a = f.GetComponent<NavAgent>()) {
                d.params = {a->radius, a->height, a->speed, a->acceleration, a->obstacleAvoidance};
                d.angularSpeed = a->angularSpeed;
            }
            d.facing = views[i].root.rotation;
        }
        // Hazard props: every agent that is not a fighter's, with the trigger sphere of its body.
        for (NavAgent* a : game.world.FindObjectsOfType<NavAgent>(true)) {
            if (a->GetComponent<Interactive>()) continue;
            const SphereCollider* c = a->GetComponent<SphereCollider>();
            if (!c || !a->GetComponent<RigidBody>()) continue;
            Prop p;
            p.game = a;
            p.params = {a->radius, a->height, a->speed, a->acceleration, a->obstacleAvoidance};
            p.angularSpeed = a->angularSpeed;
            p.baseOffset = a->baseOffset;
            p.facing = a->transform().rotation();
            const Vec3 scale = a->transform().lossyScale();
            shapes.push_back(
                std::make_unique<btSphereShape>(c->radius() * std::max({scale.x, scale.y, scale.z})));
            p.body = Body(shapes.back().get(), 0,
                          btTransform(bare::Bt(p.facing), bare::Bt(a->transform().position())));
            p.body->setCollisionFlags(p.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                      (c->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            p.body->setActivationState(DISABLE_DEACTIVATION);
            const int layer = a->object().layer;
            p.group = 1 << layer;
            p.mask = static_cast<int>(Physics::collisionMatrix()[layer]);
            props.push_back(std::move(p));
        }
        ReadProps();
    }

    // Untimed: which props the game's world and crowd hold, and where their agents are asked to go.
    void ReadProps() {
        PhysicsWorld& physics = PhysicsSystem::Get().world();
        propViews.resize(props.size());
        for (size_t i = 0; i < props.size(); ++i) {
            PropView& v = propViews[i];
            const NavAgent* a = props[i].game.get();
            const RigidBody* rb = a ? a->GetComponent<RigidBody>() : nullptr;
            v.bodyIn = rb && physics.InWorld(rb->handle());
            v.agentIn = a && a->isActiveAndEnabled() && a->crowdSlot() >= 0;
            v.following = v.agentIn && a->following();
            if (a) v.destination = a->destination();
        }
    }

    ~HonestFloor() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
        for (auto& o : statics)
            world.removeCollisionObject(o.get());
    }

    btRigidBody* Body(btCollisionShape* shape, float mass, const btTransform& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = at;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        return bodies.back().get();
    }

    // A fighter out of the world: its root capsule and its ragdoll, bodies and joints as the rig's.
    Fighter Build(const RigSettings& rig, const Pose& at) {
        Fighter d;
        d.rootCenter = rig.capsuleCenter;
        shapes.push_back(
            std::make_unique<btCapsuleShape>(rig.capsuleRadius, rig.capsuleHeight - 2 * rig.capsuleRadius));
        d.root = Body(shapes.back().get(), 50,
                      btTransform(bare::Bt(at.rotation), bare::Bt(at.position + rig.capsuleCenter)));
        d.root->setAngularFactor(0);
        d.root->setDamping(bare::Damping(0.5f, kStep), 0);
        Vec3 pivots[HumanoidRig::BoneCount];
        btRigidBody* bones[HumanoidRig::BoneCount] = {};
        for (int b = 0; b < HumanoidRig::BoneCount; ++b) {
            const BoneSettings& s = rig.bones[b];
            pivots[b] = (s.parent < 0 ? Vec3(0) : pivots[s.parent]) + s.position;
            const ColliderSettings& c = s.collider;
            if (c.shape == ColliderSettings::Shape::Box)
                shapes.push_back(std::make_unique<btBoxShape>(bare::Bt(c.size * 0.5f)));
            else if (c.shape == ColliderSettings::Shape::Sphere)
                shapes.push_back(std::make_unique<btSphereShape>(c.radius));
            else
                shapes.push_back(std::make_unique<btCapsuleShape>(c.radius, c.height - 2 * c.radius));
            bones[b] =
                Body(shapes.back().get(), s.mass,
                     btTransform(btQuaternion::getIdentity(), bare::Bt(at.position + pivots[b] + c.center)));
            bones[b]->setDamping(0, bare::Damping(rig.angularDrag, kStep));
            bones[b]->setFriction(rig.friction); // as the game's ragdoll bodies: they land and stop
            d.bones.push_back(bones[b]);
            d.centers.push_back(c.center);
            if (s.parent < 0) continue;
            const Vec3 parentCenter = pivots[s.parent] + rig.bones[s.parent].collider.center;
            btTransform frameA(btQuaternion::getIdentity(), bare::Bt(-c.center));
            btTransform frameB(btQuaternion::getIdentity(), bare::Bt(pivots[b] - parentCenter));
            auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*bones[b], *bones[s.parent], frameA,
                                                                      frameB, RO_XYZ);
            const float deg = 0.017453292f;
            for (int a = 0; a < 3; ++a)
                j->setLimit(a, 0, 0);
            j->setLimit(3, s.joint.low.x * deg, s.joint.high.x * deg);
            for (int a = 1; a < 3; ++a) {
                const float swing =
                    s.joint.hinge ? 0.f : std::max(std::fabs(s.joint.low[a]), std::fabs(s.joint.high[a]));
                j->setLimit(3 + a, -swing * deg, swing * deg);
            }
            d.joints.push_back(j.get());
            joints.push_back(std::move(j));
        }
        return d;
    }

    // Puts the root in or out of the world, kinematic or dynamic with the game's mass, as the game's.
    void SyncRoot(Fighter& d, const FighterView& v) {
        if (v.rootFrozen != d.rootFrozen) { // a knocked-down root tumbles, an upright one stays upright
            d.root->setAngularFactor(v.rootFrozen ? 0.f : 1.f);
            d.rootFrozen = v.rootFrozen;
        }
        const bool massChanged = !v.rootKinematic && v.rootMass != d.rootMass;
        if (v.rootIn == d.rootIn && v.rootKinematic == d.rootKinematic && !massChanged) return;
        if (d.rootIn) world.removeRigidBody(d.root);
        if (v.rootKinematic) {
            d.root->setMassProps(0, btVector3(0, 0, 0));
            d.root->setCollisionFlags(d.root->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            d.root->setActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            d.root->getCollisionShape()->calculateLocalInertia(v.rootMass, inertia);
            d.root->setMassProps(v.rootMass, inertia);
            d.root->setCollisionFlags(d.root->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            d.root->forceActivationState(ACTIVE_TAG);
            if (d.rootKinematic) d.root->setLinearVelocity(btVector3(0, 0, 0)); // dynamic starts at rest
        }
        d.root->updateInertiaTensor();
        if (v.rootIn) world.addRigidBody(d.root, 1 << kLayer, ~(1 << kLayer));
        d.rootIn = v.rootIn;
        d.rootKinematic = v.rootKinematic;
        d.rootMass = v.rootMass;
    }

    // The ragdoll joins the world where the game's lies, moving as it moves, or leaves it.
    void SyncRagdoll(Fighter& d, const FighterView& v) {
        if (v.ragdollIn == d.ragdollIn) return;
        if (v.ragdollIn) {
            for (size_t b = 0; b < d.bones.size(); ++b) {
                btRigidBody* body = d.bones[b];
                const Pose& p = v.bones[b];
                body->setWorldTransform(
                    btTransform(bare::Bt(p.rotation), bare::Bt(p.TransformPoint(d.centers[b]))));
                body->setLinearVelocity(bare::Bt(v.linear[b]));
                body->setAngularVelocity(bare::Bt(v.angular[b]));
                body->clearForces();
                world.addRigidBody(body, 1 << kLayer, ~(1 << kLayer));
            }
            for (btTypedConstraint* j : d.joints)
                world.addConstraint(j, true);
        } else {
            for (btTypedConstraint* j : d.joints)
                world.removeConstraint(j);
            for (btRigidBody* body : d.bones)
                world.removeRigidBody(body);
        }
        d.ragdollIn = v.ragdollIn;
    }

    // The forces the game's frame added to the fighter's bodies (a throw), for the next step as there.
    void Push(Fighter& d, const FighterView& v) {
        if (d.rootIn && !d.rootKinematic && (v.rootForce != Vec3(0) || v.rootTorque != Vec3(0))) {
            d.root->applyCentralForce(bare::Bt(v.rootForce));
            d.root->applyTorque(bare::Bt(v.rootTorque));
        }
        if (!d.ragdollIn) return;
        for (size_t b = 0; b < d.bones.size(); ++b)
            if (v.force[b] != Vec3(0) || v.torque[b] != Vec3(0)) {
                d.bones[b]->applyCentralForce(bare::Bt(v.force[b]));
                d.bones[b]->applyTorque(bare::Bt(v.torque[b]));
                d.bones[b]->activate(true);
            }
    }

    // The crowd holds an agent exactly when the game's does, asked to walk where the game's walks.
    void SyncAgent(Fighter& d, const FighterView& v) {
        if (!nav) return;
        if (!v.agentIn) {
            if (d.agent >= 0) nav->RemoveAgent(d.agent);
            d.agent = -1;
            d.moving = false;
            return;
        }
        if (d.agent < 0) {
            d.agent = nav->AddAgent(v.root.position, d.params);
            d.moving = false;
            if (d.agent < 0) return;
        }
        if (v.following && (!d.moving || glm::length(v.destination - d.requested) > 1e-3f)) {
            d.moving = nav->RequestMove(d.agent, v.destination);
            d.requested = v.destination;
        } else if (!v.following && d.moving) {
            nav->Halt(d.agent);
            d.moving = false;
        }
    }

    void Frame() {
        for (size_t i = 0; i < fighters.size(); ++i) {
            Fighter& d = fighters[i];
            const FighterView& v = views[i];
            SyncRoot(d, v);
            SyncRagdoll(d, v);
            SyncAgent(d, v);
            Push(d, v);
            if (d.rootIn && d.rootKinematic && d.agent < 0) // moved by the game's own code (a stand-up)
                d.root->setWorldTransform(
                    btTransform(bare::Bt(v.root.rotation), bare::Bt(v.root.position + d.rootCenter)));
            else if (d.rootIn && !d.rootKinematic && i == 0 && !v.ragdollIn) { // the player walks by velocity
                d.root->setLinearVelocity(bare::Bt(v.rootVelocity));
                d.root->activate(true);
            }
        }
        for (size_t i = 0; i < props.size(); ++i) {
            Prop& p = props[i];
            const PropView& v = propViews[i];
            if (v.bodyIn != p.bodyIn) {
                if (v.bodyIn)
                    world.addRigidBody(p.body, p.group, p.mask);
                else
                    world.removeRigidBody(p.body);
                p.bodyIn = v.bodyIn;
            }
            if (!nav) continue;
            if (!v.agentIn) {
                if (p.agent >= 0) nav->RemoveAgent(p.agent);
                p.agent = -1;
                p.moving = false;
                continue;
            }
            if (p.agent < 0) {
                const btVector3 at = p.body->getWorldTransform().getOrigin();
                p.agent = nav->AddAgent(Vec3(at.x(), at.y() - p.baseOffset, at.z()), p.params);
                p.moving = false;
                if (p.agent < 0) continue;
            }
            if (v.following && (!p.moving || glm::length(v.destination - p.requested) > 1e-3f)) {
                p.moving = nav->RequestMove(p.agent, v.destination);
                p.requested = v.destination;
            } else if (!v.following && p.moving) {
                nav->Halt(p.agent);
                p.moving = false;
            }
        }
        if (nav) {
            nav->Update(kFrame);
            for (Prop& p : props) {
                if (p.agent < 0 || !p.bodyIn) continue;
                const NavAgentState st = nav->AgentState(p.agent);
                const float flat = std::sqrt(st.velocity.x * st.velocity.x + st.velocity.z * st.velocity.z);
                if (flat > 0.05f) {
                    const Quat target = math::LookRotation(Vec3(st.velocity.x, 0, st.velocity.z));
                    const float angle = math::Angle(p.facing, target), step = p.angularSpeed * kFrame;
                    if (angle > 1e-3f)
                        p.facing = step >= angle ? target : math::Slerp(p.facing, target, step / angle);
                }
                p.body->setWorldTransform(
                    btTransform(bare::Bt(p.facing), bare::Bt(st.position + Vec3(0, p.baseOffset, 0))));
            }
            for (Fighter& d : fighters) {
                if (d.agent < 0 || !d.rootIn || !d.rootKinematic) continue;
                const NavAgentState st = nav->AgentState(d.agent);
                // Turned towards where it walks, as the game's agents turn their fighters.
                const float flat = std::sqrt(st.velocity.x * st.velocity.x + st.velocity.z * st.velocity.z);
                if (flat > 0.05f) {
                    const Quat target = math::LookRotation(Vec3(st.velocity.x, 0, st.velocity.z));
                    const float angle = math::Angle(d.facing, target), step = d.angularSpeed * kFrame;
                    if (angle > 1e-3f)
                        d.facing = step >= angle ? target : math::Slerp(d.facing, target, step / angle);
                }
                d.root->setWorldTransform(
                    btTransform(bare::Bt(d.facing), bare::Bt(st.position + d.rootCenter)));
            }
        }
        accumulator += kFrame;
        while (accumulator >= kStep) {
            world.stepSimulation(kStep, 0, kStep);
            accumulator -= kStep;
        }
    }

    // Untimed bookkeeping after a frame.
    void Count() {
        for (const Fighter& d : fighters) {
            bodyFrames += (d.rootIn ? 1 : 0) + (d.ragdollIn ? d.bones.size() : 0);
            agentFrames += d.agent >= 0;
        }
        for (const Prop& p : props) {
            bodyFrames += p.bodyIn;
            agentFrames += p.agent >= 0;
        }
    }
};

// ---- the previous floor: bare Bullet and a crowd mirroring the fighters' states --------------

struct Lcg {
    uint32_t s;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

struct PreviousFloor {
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

    explicit PreviousFloor(int n) : side(ArenaSide(n)) {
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

    ~PreviousFloor() {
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
    const int frames = static_cast<int>(60 / kFrame); // the first minute of each match
    double gameMs = 0, floorMs = 0, previousMs = 0;
    double ragdolls = 0, downStates = 0, gameBodies = 0, floorBodies = 0, gameAgents = 0, floorAgents = 0;
    double gameContacts = 0, floorContacts = 0;
    long timed = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        GameMatch game(SceneFor(n), seed++);
        if (!game.loaded || static_cast<int>(game.fighters.size()) != n) {
            state.SkipWithError("the arena did not load with its fighters");
            return;
        }
        HonestFloor floor(game);
        PreviousFloor previous(n);
        double iterationMs = 0;
        for (int f = 0; f < frames && !game.Finished(); ++f) {
            // Untimed: both floors take the game's last frame (the honest one applies it in its frame).
            ReadGame(game, floor.views);
            floor.ReadProps();
            previous.Mirror(game.DownFlags());
            // The three frames in turn, each first and last as often, so that drift cancels.
            for (int k = 0; k < 3; ++k) {
                const int which = (f + k) % 3;
                const auto t0 = std::chrono::steady_clock::now();
                if (which == 0)
                    game.Frame();
                else if (which == 1)
                    floor.Frame();
                else
                    previous.Frame();
                const double ms = Ms(std::chrono::steady_clock::now() - t0);
                (which == 0 ? gameMs : which == 1 ? floorMs : previousMs) += ms;
                if (which == 0) iterationMs += ms;
            }
            ++timed;
            floor.Count();
            for (const FighterView& v : floor.views)
                ragdolls += v.ragdollIn;
            for (bool d : game.DownFlags())
                downStates += d;
            gameBodies += PhysicsSystem::Get().world().BodiesInWorld();
            gameContacts += PhysicsSystem::Get().world().TouchingPairs();
            floorContacts += bare::TouchingPairs(floor.dispatcher);
            for (const Ref<Interactive>& fighter : game.fighters)
                if (const NavAgent* a = fighter ? fighter->GetComponent<NavAgent>() : nullptr;
                    a && a->isActiveAndEnabled() && a->crowdSlot() >= 0)
                    gameAgents += 1;
            for (const PropView& v : floor.propViews) // read from the game's hazard agents
                gameAgents += v.agentIn;
        }
        floorBodies += floor.bodyFrames;
        floorAgents += floor.agentFrames;
        state.SetIterationTime(iterationMs / 1000.0);
    }
    const double t = static_cast<double>(timed);
    gameMs /= t;
    floorMs /= t;
    previousMs /= t;
    const double downShare = ragdolls / (t * n);
    state.counters["game_ms"] = gameMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = gameMs / floorMs;
    state.counters["previous_ratio"] = gameMs / previousMs;
    state.counters["down_share"] = downShare;
    state.counters["budget_pct"] = 100.0 * gameMs / (1000.0 * kFrame);
    // Mean bodies (roots and ragdoll bodies) and crowd agents held per frame: the game's and the floor's.
    state.counters["game_bodies"] = gameBodies / t;
    state.counters["floor_bodies"] = floorBodies / t;
    state.counters["game_agents"] = gameAgents / t;
    state.counters["floor_agents"] = floorAgents / t;
    // Mean pairs of colliders in contact after a frame: a thrown fighter flies and lands alike in both.
    state.counters["game_contacts"] = gameContacts / t;
    state.counters["floor_contacts"] = floorContacts / t;
    std::printf("fighters=%d game_ms=%.3f floor_ms=%.3f ratio=%.2f down_share=%.3f\n", n, gameMs, floorMs,
                gameMs / floorMs, downShare);
    std::printf("previous floor: fighters=%d game_ms=%.3f floor_ms=%.3f ratio=%.2f down_share=%.3f\n", n,
                gameMs, previousMs, gameMs / previousMs, downStates / (t * n));
    std::fflush(stdout);
}

BENCHMARK(BM_MatchFrame)
    ->ArgName("fighters")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HeadlessMatch(benchmark::State& state) {
    // The match pays its coins into the saved shop record: keep those files out of the way.
    bench::UseScratchSaves();
    double gameSeconds = 0, wallSeconds = 0;
    long frames = 0;
    uint64_t seed = 1;
    std::string outcomes;
    for (auto _ : state) {
        World world;
        Physics::ResetSettings();
        RegisterAllComponents();
        Random::InitState(seed++); // a match of its own each iteration, played to its end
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
        outcomes += (outcomes.empty() ? "" : " ") + r.outcome;
        state.SetLabel(outcomes);
        state.SetIterationTime(wall);
    }
    const double speedup = gameSeconds / wallSeconds;
    state.counters["speedup"] = speedup;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    std::printf("speedup=%.1f game_s=%.1f matches: %s\n", speedup, gameSeconds, outcomes.c_str());
    std::fflush(stdout);
}

BENCHMARK(BM_HeadlessMatch)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
