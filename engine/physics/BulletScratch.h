#pragma once
// Bullet's solver and discrete world with their per-step scratch lists sized up front. Bullet grows
// them to the biggest pile-up seen so far, so without room made when the world is made, the first
// pile-up bigger than any before allocates in the middle of a match.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine {

/// Room made in Bullet's per-step scratch lists when a physics world is made: what one solver pass
/// over the whole world needs for a crowd arena. More is still handled (Bullet grows the lists).
struct ScratchSizes {
    int bodies = 0;    ///< rigid bodies in one solver pass (dynamic and kinematic)
    int joints = 0;    ///< joints in the world
    int jointRows = 0; ///< solver rows of those joints
    int manifolds = 0; ///< touching pairs in one pass
    int contacts = 0;  ///< contact points in one pass
    int objects = 0;   ///< collision objects in the world (the island builder's union-find)
    static ScratchSizes CrowdArena();
};

/// Bullet's sequential-impulse solver with its scratch pools reserved up front.
class ReservedSolver : public btSequentialImpulseConstraintSolver {
public:
    /// `solverMode` is the world's (btContactSolverInfo::m_solverMode): it says how many friction rows
    /// a contact takes.
    void Reserve(const ScratchSizes& sizes, int solverMode);
    /// The room in the solver's lists, the smallest over the lists of each kind.
    ScratchSizes Capacity() const;
};

/// Bullet's discrete world, solving as Bullet 3.24's btDiscreteDynamicsWorld does but with its own
/// island batch lists (Bullet's are out of reach), reserved up front with the island builder's.
class ReservedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    ReservedDynamicsWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                          ReservedSolver* solver, btCollisionConfiguration* config);
    void Reserve(const ScratchSizes& sizes);
    /// The room in the world's and the island builder's lists (bodies, joints, manifolds, objects),
    /// the smallest over the lists of each kind.
    ScratchSizes Capacity() const;

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    // Islands gathered into batches of at least the solver info's minimum batch size, then solved.
    struct IslandBatcher : btSimulationIslandManager::IslandCallback {
        btContactSolverInfo* info = nullptr;
        btConstraintSolver* solver = nullptr;
        btTypedConstraint** sorted = nullptr;
        int numSorted = 0;
        btIDebugDraw* debugDrawer = nullptr;
        btDispatcher* dispatcher = nullptr;
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> constraints;

        void processIsland(btCollisionObject** islandBodies, int numBodies,
                           btPersistentManifold** islandManifolds, int numManifolds, int islandId) override;
        void Flush();
    };
    IslandBatcher batcher_;
    btCollisionDispatcher* dispatcher_;
};

} // namespace engine
