#include "engine/physics/BulletScratch.h"

#include <algorithm>

namespace engine {

namespace {

// The island builder keeps its per-step lists private and offers no way to size them. An explicit
// instantiation may name a private member, which gives a pointer to it without touching Bullet.
template <typename Tag, typename Tag::Type Member>
struct PrivateMember {
    friend typename Tag::Type Get(Tag) { return Member; }
};
struct IslandManifolds {
    using Type = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
    friend Type Get(IslandManifolds);
};
struct IslandBodies {
    using Type = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
    friend Type Get(IslandBodies);
};
struct DispatcherManifolds {
    using Type = btAlignedObjectArray<btPersistentManifold*> btCollisionDispatcher::*;
    friend Type Get(DispatcherManifolds);
};
template struct PrivateMember<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;
template struct PrivateMember<DispatcherManifolds, &btCollisionDispatcher::m_manifoldsPtr>;
template struct PrivateMember<IslandBodies, &btSimulationIslandManager::m_islandBodies>;

// As Bullet: a joint belongs to the island of its first body that has one.
int IslandOf(const btTypedConstraint* c) {
    const btCollisionObject& a = c->getRigidBodyA();
    const btCollisionObject& b = c->getRigidBodyB();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}
struct ByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const {
        return IslandOf(l) < IslandOf(r);
    }
};

} // namespace

// Measured peaks (headless matches, seeds 1 to 3): one solver pass held at most 37 bodies, 30
// joints, 246 joint rows and 16 contacts with 10 fighters, and 160 bodies, 130 joints, 1066 rows,
// 60 contacts with 200 (islands are batched until a pass holds 128 joints and manifolds); the
// world held at most 256 joints and 128 manifolds at once and the island builder counted 577
// objects. The room made is two to four times the 200-fighter peaks, about 0.7 MB in all (a solver
// body is 248 bytes, a solver row 160, the rest are pointers and pairs of ints).
ScratchSizes ScratchSizes::CrowdArena() {
    ScratchSizes s;
    s.bodies = 512;
    s.joints = 1024;
    s.jointRows = 2048;
    s.manifolds = 512;
    s.contacts = 512;
    s.objects = 2048;
    return s;
}

void ReservedSolver::Reserve(const ScratchSizes& n, int solverMode) {
    // One friction row per contact point, two when the solver is asked for both directions. The
    // rolling-friction rows stay empty: no body of the game has rolling friction.
    const int friction = (solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) ? 2 : 1;
    m_tmpSolverBodyPool.reserve(n.bodies + 1); // and the one that stands for every fixed body
    m_tmpSolverContactConstraintPool.reserve(n.contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(n.contacts * friction);
    m_orderTmpConstraintPool.reserve(n.contacts * friction);
    m_orderFrictionConstraintPool.reserve(n.contacts * friction);
    m_tmpSolverNonContactConstraintPool.reserve(n.jointRows);
    m_orderNonContactConstraintPool.reserve(n.jointRows);
    m_tmpConstraintSizesPool.reserve(n.joints);
}

ScratchSizes ReservedSolver::Capacity() const {
    ScratchSizes s;
    s.bodies = m_tmpSolverBodyPool.capacity() - 1;
    s.contacts = std::min({m_tmpSolverContactConstraintPool.capacity(), m_orderTmpConstraintPool.capacity(),
                           m_tmpSolverContactFrictionConstraintPool.capacity(),
                           m_orderFrictionConstraintPool.capacity()});
    s.jointRows =
        std::min(m_tmpSolverNonContactConstraintPool.capacity(), m_orderNonContactConstraintPool.capacity());
    s.joints = m_tmpConstraintSizesPool.capacity();
    return s;
}

ReservedDynamicsWorld::ReservedDynamicsWorld(btCollisionDispatcher* dispatcher,
                                             btBroadphaseInterface* broadphase, ReservedSolver* solver,
                                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dispatcher_(dispatcher) {
    batcher_.dispatcher = dispatcher;
}

void ReservedDynamicsWorld::Reserve(const ScratchSizes& n) {
    m_sortedConstraints.reserve(n.joints);
    batcher_.bodies.reserve(n.bodies);
    batcher_.manifolds.reserve(n.manifolds);
    batcher_.constraints.reserve(n.joints);
    (m_islandManager->*Get(IslandManifolds{})).reserve(n.manifolds);
    (dispatcher_->*Get(DispatcherManifolds{})).reserve(n.manifolds); // the touching pairs' list
    (m_islandManager->*Get(IslandBodies{})).reserve(n.bodies);
    m_islandManager->getUnionFind().allocate(n.objects); // reset to the world's size every step
    m_constraints.reserve(n.joints);
    m_nonStaticRigidBodies.reserve(n.bodies);
}

ScratchSizes ReservedDynamicsWorld::Capacity() const {
    ScratchSizes s;
    s.bodies = std::min({batcher_.bodies.capacity(), (m_islandManager->*Get(IslandBodies{})).capacity(),
                         m_nonStaticRigidBodies.capacity()});
    s.joints =
        std::min({m_sortedConstraints.capacity(), batcher_.constraints.capacity(), m_constraints.capacity()});
    s.manifolds =
        std::min(batcher_.manifolds.capacity(), (m_islandManager->*Get(IslandManifolds{})).capacity());
    s.objects = m_islandManager->getUnionFind().getNumElements();
    return s;
}

// Bullet 3.24's btDiscreteDynamicsWorld::solveConstraints, step for step, with the batcher above
// in place of the library's own island callback.
void ReservedDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    batcher_.info = &solverInfo;
    batcher_.solver = m_constraintSolver;
    batcher_.sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    batcher_.numSorted = m_sortedConstraints.size();
    batcher_.debugDrawer = getDebugDrawer();
    batcher_.bodies.resize(0);
    batcher_.manifolds.resize(0);
    batcher_.constraints.resize(0);
    m_constraintSolver->prepareSolve(getCollisionWorld()->getNumCollisionObjects(),
                                     getCollisionWorld()->getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getCollisionWorld()->getDispatcher(), getCollisionWorld(),
                                            &batcher_);
    batcher_.Flush();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void ReservedDynamicsWorld::IslandBatcher::processIsland(btCollisionObject** islandBodies, int numBodies,
                                                         btPersistentManifold** islandManifolds,
                                                         int numManifolds, int islandId) {
    if (islandId < 0) { // islands not split: everything in one go
        solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, sorted, numSorted, *info,
                           debugDrawer, dispatcher);
        return;
    }
    // The island's joints: a run of the list sorted by island.
    btTypedConstraint** first = nullptr;
    int count = 0, i = 0;
    for (; i < numSorted; ++i)
        if (IslandOf(sorted[i]) == islandId) {
            first = &sorted[i];
            break;
        }
    for (; i < numSorted; ++i)
        if (IslandOf(sorted[i]) == islandId) ++count;
    if (info->m_minimumSolverBatchSize <= 1) {
        solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, first, count, *info,
                           debugDrawer, dispatcher);
        return;
    }
    for (i = 0; i < numBodies; ++i)
        bodies.push_back(islandBodies[i]);
    for (i = 0; i < numManifolds; ++i)
        manifolds.push_back(islandManifolds[i]);
    for (i = 0; i < count; ++i)
        constraints.push_back(first[i]);
    if (constraints.size() + manifolds.size() > info->m_minimumSolverBatchSize) Flush();
}

void ReservedDynamicsWorld::IslandBatcher::Flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                       manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(),
                       constraints.size() ? &constraints[0] : nullptr, constraints.size(), *info, debugDrawer,
                       dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
}

} // namespace engine
