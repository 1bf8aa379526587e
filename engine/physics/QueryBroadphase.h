#pragma once
// Bullet's dbvt broadphase with a copy of its leaves kept for the world's queries. Private to
// engine/physics.
//
// A query asks which objects have a broadphase volume that meets a box. Walking Bullet's two trees
// for that touches nodes scattered over memory, once per query, although most queries of a frame
// come between the same two changes of the trees. Here every leaf's volume (exactly as its tree
// node holds it) and collision filter group are copied into one array, binned in a uniform grid over
// x and z, and a query tests the few leaves in the cells under its box. The answer is the set the
// trees' walk gives, by the same test on the same volumes (a tree node's volume holds its leaves',
// so the walk never cuts off a leaf that meets the box), in another order: callers must not depend
// on the order.
//
// Every call that changes a leaf's volume, adds or removes a leaf goes through the overrides below,
// which bring the copy up to date at once; when a leaf leaves its cells, or one is added or
// removed, the grid is binned again at the next query.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class btCollisionObject;

namespace engine {

/// Bullet's Intersect of two volumes (each bound compared with <=, so a NaN bound meets nothing),
/// without a branch per comparison: "not <=" holds for a NaN as the failed comparison does.
inline bool Meets(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE2__)
    const __m128 apart =
        _mm_or_ps(_mm_cmpnle_ps(_mm_loadu_ps(a.Mins().m_floats), _mm_loadu_ps(b.Maxs().m_floats)),
                  _mm_cmpnle_ps(_mm_loadu_ps(b.Mins().m_floats), _mm_loadu_ps(a.Maxs().m_floats)));
    return (_mm_movemask_ps(apart) & 7) == 0;
#else
    return Intersect(a, b);
#endif
}

class QueryBroadphase : public btDbvtBroadphase {
public:
    QueryBroadphase();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    /// Whether Collect gives the trees' answer. Not while a leaf's volume holds a NaN: merged into
    /// the nodes above it, a NaN can hide other leaves from the trees' walk.
    bool CanCollect() const { return nanLeaves_ == 0; }
    /// Appends the objects whose leaf volume meets `box` (Bullet's Intersect) and whose collision
    /// filter group shares a bit with `groups`: what btDbvtBroadphase::aabbTest visits, filtered.
    void Collect(const btDbvtVolume& box, uint32_t groups, std::vector<btCollisionObject*>& out);

    /// For tests: whether the copy holds every leaf of both trees, each with its current volume and
    /// group, and no other.
    bool CopyMatchesTrees() const;

private:
    struct Leaf {
        btDbvtVolume volume;
        btCollisionObject* object = nullptr;
        btDbvtProxy* proxy = nullptr;
        int group = 0;
        // The cells the leaf is binned in (x0 > x1: in the list of big leaves instead).
        int16_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    struct Cells {
        int x0, z0, x1, z1;
        bool operator==(const Cells&) const = default;
    };

    Cells CellsOf(const btDbvtVolume& v) const;
    static bool Big(const Cells& c);
    void Refresh(int slot); // after Bullet changed the slot's leaf
    void Bin();

    std::vector<Leaf> leaves_; // a leaf's slot is its object's user index 3
    std::vector<btDbvtProxy*> moving_;
    // The grid: cell (x, z) lists cellLeaves_[cellStart_[z * nx_ + x] .. cellStart_[... + 1]).
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellLeaves_;
    std::vector<uint32_t>
        big_; // leaves over many cells or none (huge floors, infinite bounds): always tested
    float originX_ = 0.f, originZ_ = 0.f, inverseCell_ = 1.f;
    int nx_ = 1, nz_ = 1;
    bool binned_ = false;
    int nanLeaves_ = 0;
};

} // namespace engine
