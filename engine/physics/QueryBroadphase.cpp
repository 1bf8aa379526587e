#include "engine/physics/QueryBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

constexpr float kCell = 2.f;          // metres: a fighter's strike or reach covers one to four cells
constexpr int kMaxCellsPerAxis = 128; // bigger arenas get bigger cells
constexpr int kMaxCellsPerLeaf = 16;  // a leaf over more cells is tested by every query instead
constexpr float kFar = 1e6f;          // cell coordinates beyond this (or infinite, or NaN): a big leaf

bool HasNan(const btDbvtVolume& v) {
    const btVector3 &lo = v.Mins(), &hi = v.Maxs();
    return std::isnan(lo.x()) || std::isnan(lo.y()) || std::isnan(lo.z()) || std::isnan(hi.x()) ||
           std::isnan(hi.y()) || std::isnan(hi.z());
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    for (int i = 0; i < 3; ++i) // bit by bit, as a NaN or a signed zero is held
        if (std::bit_cast<uint32_t>(a.Mins()[i]) != std::bit_cast<uint32_t>(b.Mins()[i]) ||
            std::bit_cast<uint32_t>(a.Maxs()[i]) != std::bit_cast<uint32_t>(b.Maxs()[i]))
            return false;
    return true;
}

// The cell of coordinate f (in cells from the grid's origin) on an axis of n cells, clamped to the
// grid: clamping keeps the order of coordinates, so a leaf and a box that meet share a cell.
int Cell(float f, int n) {
    f = f < 0.f ? 0.f : f;
    f = f > float(n - 1) ? float(n - 1) : f;
    return int(f);
}

btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<btCollisionObject*>(proxy->m_clientObject);
}

} // namespace

QueryBroadphase::QueryBroadphase() {
    leaves_.reserve(1024);
    moving_.reserve(256);
}

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
    Leaf leaf;
    leaf.object = ObjectOf(proxy);
    leaf.proxy = proxy;
    leaf.group = proxy->m_collisionFilterGroup;
    leaf.volume = proxy->leaf->volume;
    nanLeaves_ += HasNan(leaf.volume);
    leaf.object->setUserIndex3(int(leaves_.size()));
    leaves_.push_back(leaf);
    binned_ = false;
    return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    btCollisionObject* object = ObjectOf(proxy);
    const int slot = object->getUserIndex3();
    nanLeaves_ -= HasNan(leaves_[size_t(slot)].volume);
    leaves_[size_t(slot)] = leaves_.back();
    leaves_[size_t(slot)].object->setUserIndex3(slot);
    leaves_.pop_back();
    object->setUserIndex3(-1);
    binned_ = false;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    Refresh(ObjectOf(proxy)->getUserIndex3());
}

void QueryBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet's collide moves the proxies of the next stage's list, not updated for a whole stage, to
    // the tree of fixed leaves, each with a new leaf of its tight bounds: those leaves change.
    moving_.clear();
    for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1])
        moving_.push_back(p);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    for (btDbvtProxy* p : moving_)
        Refresh(ObjectOf(p)->getUserIndex3());
}

void QueryBroadphase::Refresh(int slot) {
    Leaf& leaf = leaves_[size_t(slot)];
    const btDbvtVolume& now = leaf.proxy->leaf->volume;
    nanLeaves_ += int(HasNan(now)) - int(HasNan(leaf.volume));
    leaf.volume = now;
    if (!binned_) return;
    const Cells cells = CellsOf(now), had{leaf.x0, leaf.z0, leaf.x1, leaf.z1};
    if (Big(cells) ? !Big(had) : !(cells == had)) binned_ = false;
}

bool QueryBroadphase::Big(const Cells& c) {
    return c.x0 > c.x1;
}

QueryBroadphase::Cells QueryBroadphase::CellsOf(const btDbvtVolume& v) const {
    const float x0 = (v.Mins().x() - originX_) * inverseCell_, x1 = (v.Maxs().x() - originX_) * inverseCell_;
    const float z0 = (v.Mins().z() - originZ_) * inverseCell_, z1 = (v.Maxs().z() - originZ_) * inverseCell_;
    // Also false for a NaN, and for an inverted volume (its own rules of meeting): tested always.
    if (!(x0 >= -kFar && x0 <= x1 && x1 <= kFar && z0 >= -kFar && z0 <= z1 && z1 <= kFar))
        return {0, 0, -1, -1};
    const Cells c{Cell(x0, nx_), Cell(z0, nz_), Cell(x1, nx_), Cell(z1, nz_)};
    if ((c.x1 - c.x0 + 1) * (c.z1 - c.z0 + 1) > kMaxCellsPerLeaf) return {0, 0, -1, -1};
    return c;
}

void QueryBroadphase::Bin() {
    // The grid spans the leaves that are small enough to bin, with cells of kCell or bigger.
    float lx = kFar, lz = kFar, hx = -kFar, hz = -kFar;
    for (const Leaf& leaf : leaves_) {
        const btVector3 &lo = leaf.volume.Mins(), &hi = leaf.volume.Maxs();
        if (!(lo.x() <= hi.x() && lo.z() <= hi.z() && lo.x() >= -kFar && hi.x() <= kFar && lo.z() >= -kFar &&
              hi.z() <= kFar))
            continue;
        if (hi.x() - lo.x() > kCell * kMaxCellsPerLeaf || hi.z() - lo.z() > kCell * kMaxCellsPerLeaf)
            continue;
        lx = std::min(lx, lo.x());
        lz = std::min(lz, lo.z());
        hx = std::max(hx, hi.x());
        hz = std::max(hz, hi.z());
    }
    if (lx > hx) lx = hx = lz = hz = 0.f;
    const float cell = std::max(kCell, std::max(hx - lx, hz - lz) / float(kMaxCellsPerAxis));
    originX_ = lx;
    originZ_ = lz;
    inverseCell_ = 1.f / cell;
    nx_ = std::clamp(int(std::ceil((hx - lx) * inverseCell_)), 1, kMaxCellsPerAxis);
    nz_ = std::clamp(int(std::ceil((hz - lz) * inverseCell_)), 1, kMaxCellsPerAxis);

    big_.clear();
    cellStart_.assign(size_t(nx_) * size_t(nz_) + 1, 0);
    for (uint32_t i = 0; i < leaves_.size(); ++i) {
        Leaf& leaf = leaves_[i];
        const Cells c = CellsOf(leaf.volume);
        leaf.x0 = int16_t(c.x0);
        leaf.z0 = int16_t(c.z0);
        leaf.x1 = int16_t(c.x1);
        leaf.z1 = int16_t(c.z1);
        if (Big(c)) {
            big_.push_back(i);
            continue;
        }
        for (int z = c.z0; z <= c.z1; ++z)
            for (int x = c.x0; x <= c.x1; ++x)
                ++cellStart_[size_t(z) * size_t(nx_) + size_t(x) + 1];
    }
    for (size_t k = 1; k < cellStart_.size(); ++k)
        cellStart_[k] += cellStart_[k - 1];
    cellLeaves_.resize(cellStart_.back());
    // Filled from each cell's end down, so that a cell lists its leaves by slot.
    for (uint32_t i = uint32_t(leaves_.size()); i-- > 0;) {
        const Leaf& leaf = leaves_[i];
        if (leaf.x0 > leaf.x1) continue;
        for (int z = leaf.z0; z <= leaf.z1; ++z)
            for (int x = leaf.x0; x <= leaf.x1; ++x)
                cellLeaves_[--cellStart_[size_t(z) * size_t(nx_) + size_t(x) + 1]] = i;
    }
    // Each cell's end was moved down to its start: shift the starts back by one cell.
    for (size_t k = 0; k + 1 < cellStart_.size(); ++k)
        cellStart_[k] = cellStart_[k + 1];
    cellStart_.back() = uint32_t(cellLeaves_.size());
    binned_ = true;
}

void QueryBroadphase::Collect(const btDbvtVolume& box, uint32_t groups,
                              std::vector<btCollisionObject*>& out) {
    if (!binned_) Bin();
    for (uint32_t i : big_) {
        const Leaf& leaf = leaves_[i];
        if ((uint32_t(leaf.group) & groups) && Meets(leaf.volume, box)) out.push_back(leaf.object);
    }
    // The cells under the box (an inverted box meets the leaves across its span).
    const float bx0 = std::min(box.Mins().x(), box.Maxs().x()),
                bx1 = std::max(box.Mins().x(), box.Maxs().x());
    const float bz0 = std::min(box.Mins().z(), box.Maxs().z()),
                bz1 = std::max(box.Mins().z(), box.Maxs().z());
    if (std::isnan(bx0) || std::isnan(bx1) || std::isnan(bz0) || std::isnan(bz1)) return; // meets nothing
    const int qx0 = Cell((bx0 - originX_) * inverseCell_, nx_),
              qx1 = Cell((bx1 - originX_) * inverseCell_, nx_);
    const int qz0 = Cell((bz0 - originZ_) * inverseCell_, nz_),
              qz1 = Cell((bz1 - originZ_) * inverseCell_, nz_);
    for (int z = qz0; z <= qz1; ++z)
        for (int x = qx0; x <= qx1; ++x) {
            const size_t c = size_t(z) * size_t(nx_) + size_t(x);
            for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const Leaf& leaf = leaves_[cellLeaves_[k]];
                // A leaf over several cells is taken in the first cell it shares with the box.
                if (std::max<int>(leaf.x0, qx0) != x || std::max<int>(leaf.z0, qz0) != z) continue;
                if ((uint32_t(leaf.group) & groups) && Meets(leaf.volume, box)) out.push_back(leaf.object);
            }
        }
}

bool QueryBroadphase::CopyMatchesTrees() const {
    size_t seen = 0;
    std::vector<const btDbvtNode*> stack;
    for (const btDbvt& tree : m_sets) {
        if (!tree.m_root) continue;
        stack.assign(1, tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
                continue;
            }
            ++seen;
            const auto* proxy = static_cast<const btDbvtProxy*>(n->data);
            const int slot = ObjectOf(proxy)->getUserIndex3();
            if (slot < 0 || size_t(slot) >= leaves_.size()) return false;
            const Leaf& leaf = leaves_[size_t(slot)];
            if (leaf.proxy != proxy || leaf.object != ObjectOf(proxy) || proxy->leaf != n) return false;
            if (leaf.group != proxy->m_collisionFilterGroup || !SameVolume(leaf.volume, n->volume))
                return false;
            if (binned_) {
                const Cells c = CellsOf(leaf.volume), had{leaf.x0, leaf.z0, leaf.x1, leaf.z1};
                if (Big(c) ? !Big(had) : !(c == had)) return false;
            }
        }
    }
    return seen == leaves_.size();
}

} // namespace engine
