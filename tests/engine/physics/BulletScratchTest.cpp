// The physics world's Bullet world and solver with their scratch lists sized up front: they must
// simulate exactly as Bullet's own do, and a pile-up within the room made must not grow the lists.
#include "engine/physics/BulletScratch.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using engine::ReservedDynamicsWorld;
using engine::ReservedSolver;
using engine::ScratchSizes;

// Builds the same heap twice, once from Bullet's stock world and solver and once from the reserved
// pair, and steps the two side by side. The Pile template takes both types as parameters, so
// bodies and joints go in with identical values and in the same order, and a difference in the
// outcome can come only from the world or solver type. Room is reserved after the heap is built
// and before the first step. The test then compares final transforms byte by byte and checks the
// capacities, for three ways of grouping islands into solver calls.
enum class Islands { Batched, OneByOne, Unsplit };

// Chains of boxes linked by ball joints, dropped in a heap on a floor: islands that merge as the
// chains land on each other, joints and many contacts.
template <typename World, typename Solver>
struct Pile {
    // Later members take the addresses of earlier ones, so the declaration order must stay: the
    // world is built last of the Bullet objects and destroyed before the parts it points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Solver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btBoxShape boxShape{btVector3(0.2f, 0.2f, 0.2f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;

    explicit Pile(Islands islands) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // A minimum batch of 1 makes Bullet solve each island by itself instead of gathering small
        // islands into one solver call.
        if (islands == Islands::OneByOne) world.getSolverInfo().m_minimumSolverBatchSize = 1;
        // Without splitting, Bullet hands the whole world to the solver as a single group.
        if (islands == Islands::Unsplit) world.getSimulationIslandManager()->setSplitIslands(false);
        Add(0, &floorShape, btVector3(0, -0.5f, 0));
        for (int chain = 0; chain < 6; ++chain) {
            btRigidBody* previous = nullptr;
            for (int link = 0; link < 8; ++link) {
                // Links stand 0.5 apart and are 0.4 wide, so neighbours start with a 0.1 gap and
                // their pivots, 0.25 out from each centre, meet halfway.
                const btVector3 at(0.15f * chain + 0.5f * link - 2.f, 1.f + 0.7f * chain, 0.1f * chain);
                btRigidBody* b = Add(1, &boxShape, at);
                if (previous) {
                    joints.push_back(std::make_unique<btPoint2PointConstraint>(
                        *previous, *b, btVector3(0.25f, 0, 0), btVector3(-0.25f, 0, 0)));
                    // Passing true turns off collisions between the two linked boxes.
                    world.addConstraint(joints.back().get(), true);
                }
                previous = b;
            }
        }
    }
    btRigidBody* Add(btScalar mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a body static in Bullet, and its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    // The vectors are declared after the world and so are freed before it; joints and then bodies
    // are taken out first, or the world would keep dangling pointers.
    ~Pile() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
};

TEST(BulletScratch, TheReservedWorldSimulatesAsBulletsOwnAndItsPileUpGrowsNoList) {
    for (Islands islands : {Islands::Batched, Islands::OneByOne, Islands::Unsplit}) {
        Pile<btDiscreteDynamicsWorld, btSequentialImpulseConstraintSolver> plain(islands);
        Pile<ReservedDynamicsWorld, ReservedSolver> reserved(islands);
        const ScratchSizes room = ScratchSizes::CrowdArena();
        reserved.solver.Reserve(room, reserved.world.getSolverInfo().m_solverMode);
        reserved.world.Reserve(room);
        int touching = 0;
        for (int step = 0; step < 240; ++step) {
            // With zero substeps allowed, Bullet takes one step of exactly the time passed in,
            // without interpolating.
            plain.world.stepSimulation(1.f / 60, 0, 1.f / 60);
            reserved.world.stepSimulation(1.f / 60, 0, 1.f / 60);
            touching = std::max(touching, reserved.dispatcher.getNumManifolds());
        }
        EXPECT_GT(touching, 20) << "the chains did not pile up";
        for (size_t i = 0; i < plain.bodies.size(); ++i) {
            const btTransform& a = plain.bodies[i]->getWorldTransform();
            const btTransform& b = reserved.bodies[i]->getWorldTransform();
            // Comparing bytes allows no tolerance: a difference in the last bit of a float fails.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0)
                << "body " << i << " islands " << int(islands);
        }
        const ScratchSizes s = reserved.solver.Capacity(), w = reserved.world.Capacity();
        // A list that had outgrown its room would report a larger capacity than was reserved.
        EXPECT_EQ(s.bodies, room.bodies);
        EXPECT_EQ(s.contacts, room.contacts);
        EXPECT_EQ(s.jointRows, room.jointRows);
        EXPECT_EQ(s.joints, room.joints);
        EXPECT_EQ(w.bodies, room.bodies);
        EXPECT_EQ(w.joints, room.joints);
        EXPECT_EQ(w.manifolds, room.manifolds);
    }
}

} // namespace
