// Ray, sphere-sweep and overlap queries of PhysicsWorld over Bullet's collision world.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

using bt::from_bt;
using bt::to_bt;

namespace {

constexpr float kMaxQueryDistance = 1e4f; // casts are clipped to 10 km

// Broadphase test: does the object carry any collider on a queried layer?
bool GroupMatches(const btBroadphaseProxy* proxy, LayerMask mask) {
    return (uint32_t(proxy->m_collisionFilterGroup) & mask) != 0;
}

bool InSkip(const std::vector<PhysicsShape*>* skip, const PhysicsShape* s) {
    return skip &&
           std::binary_search(skip->begin(), skip->end(), s,
                              [](const PhysicsShape* a, const PhysicsShape* b) { return a->id < b->id; });
}

// Does the object behind `proxy` carry a shape for which `keep` holds? A body that is not a
// compound has at most one shape, its `sole` one.
template <class Keep>
bool AnyShape(const btBroadphaseProxy* proxy, Keep&& keep) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!obj) return false;
    if (obj->getUserIndex() == kStaticTag)
        return keep(static_cast<const PhysicsShape*>(obj->getUserPointer()));
    if (obj->getUserIndex() != kBodyTag) return false;
    const auto* body = static_cast<const PhysicsBody*>(obj->getUserPointer());
    if (!body->usesCompound) return body->sole && keep(body->sole);
    for (const PhysicsShape* s : body->children)
        if (keep(s)) return true;
    return false;
}

// Before any narrow-phase work: can the object report a shape that the query keeps (accepted and
// not in `skip`, sorted by id)? An object whose every shape would be dropped afterwards is not
// tested at all, which leaves the results as they are.
bool CanReport(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers,
               const std::vector<PhysicsShape*>* skip = nullptr) {
    if (!GroupMatches(proxy, mask)) return false;
    return AnyShape(proxy, [&](const PhysicsShape* s) {
        return PhysicsWorld::Impl::Accept(s, mask, triggers) && !InSkip(skip, s);
    });
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    LayerMask mask;
    bool triggers;
    PhysicsShape* best = nullptr;
    btVector3 normal{0, 0, 0};

    RayCallback(const PhysicsWorld::Impl& w_, LayerMask m, bool t) : w(w_), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return CanReport(proxy, mask, triggers); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsShape* s = w.Resolve(r.m_collisionObject, index);
        if (!PhysicsWorld::Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
        bool better = r.m_hitFraction < m_closestHitFraction ||
                      (best && r.m_hitFraction == m_closestHitFraction && s->id < best->id);
        if (!best || better) {
            best = s;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl& w;
    LayerMask mask;
    bool triggers;
    std::vector<ShapeHit>& hits; // nearest per shape, fraction in distance until scaled
    const std::vector<PhysicsShape*>& skip;

    SweepCallback(const PhysicsWorld::Impl& w_, LayerMask m, bool t, const std::vector<PhysicsShape*>& s,
                  std::vector<ShapeHit>& out)
        : w(w_), mask(m), triggers(t), hits(out), skip(s) {}

    // Shapes that overlap the sphere at the origin are reported at distance 0 already.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return CanReport(proxy, mask, triggers, &skip);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsShape* s = w.Resolve(r.m_hitCollisionObject, index);
        if (!PhysicsWorld::Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
        if (InSkip(&skip, s)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        auto it = std::find_if(hits.begin(), hits.end(), [&](const ShapeHit& h) { return h.shape == s; });
        if (it == hits.end())
            hits.push_back({s, from_bt(r.m_hitPointLocal), from_bt(n), r.m_hitFraction});
        else if (r.m_hitFraction < it->distance)
            *it = {s, from_bt(r.m_hitPointLocal), from_bt(n), r.m_hitFraction};
        return m_closestHitFraction; // keep every hit
    }
};

// Whether a sphere touches a sphere, box or capsule, decided from the same cores and margins that
// Bullet's narrow phase measures (a point, a box shrunk by its margin, a segment), so that the
// answer is Bullet's. Close calls and other shape types are left to Bullet.
enum class Contact { Touch, Apart, Unsure };

bool queryShortcuts = true;

Contact SphereContact(const btCollisionShape* shape, const btTransform& pose, const btVector3& center,
                      btScalar radius) {
    const btVector3 local = pose.invXform(center);
    btScalar core = 0, margins = radius; // distance between the cores, sum of the margins
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        core = local.length();
        margins += static_cast<const btSphereShape*>(shape)->getRadius();
        break;
    case BOX_SHAPE_PROXYTYPE: {
        const auto* box = static_cast<const btBoxShape*>(shape);
        const btVector3& inner = box->getHalfExtentsWithoutMargin();
        const btVector3 out(std::max(btFabs(local.x()) - inner.x(), btScalar(0)),
                            std::max(btFabs(local.y()) - inner.y(), btScalar(0)),
                            std::max(btFabs(local.z()) - inner.z(), btScalar(0)));
        core = out.length();
        margins += box->getMargin();
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const int axis = capsule->getUpAxis();
        const btScalar half = capsule->getHalfHeight();
        btVector3 onSegment(0, 0, 0);
        onSegment[axis] = std::clamp(local[axis], -half, half);
        core = (local - onSegment).length();
        margins += capsule->getRadius();
        break;
    }
    default:
        return Contact::Unsure;
    }
    // Cores that meet (Bullet's penetration solver then measures a depth of at least the margins)
    // fall under the first case.
    const btScalar slack = btScalar(1e-3) * (1 + core + margins);
    const btScalar gap = core - margins;
    if (gap < -slack) return Contact::Touch;
    if (gap > slack) return Contact::Apart;
    return Contact::Unsure;
}

// The distance from point c to segment p-q.
btScalar PointSegmentDistance(const btVector3& c, const btVector3& p, const btVector3& q) {
    const btVector3 d = q - p;
    const btScalar len2 = d.length2();
    const btScalar t = len2 > btScalar(0) ? std::clamp((c - p).dot(d) / len2, btScalar(0), btScalar(1)) : 0;
    return (p + d * t - c).length();
}

// The distance between segments p1-q1 and p2-q2 (closest points by clamped parameters).
btScalar SegmentSegmentDistance(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    const btScalar eps = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= eps && e <= eps) return r.length();
    if (a <= eps) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return (p1 + d1 * s - (p2 + d2 * t)).length();
}

// Does segment p-q meet the box of half extents e about the origin (slab test)?
bool SegmentMeetsBox(const btVector3& p, const btVector3& q, const btVector3& e) {
    const btVector3 d = q - p;
    btScalar lo = 0, hi = 1;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (btFabs(p[i]) > e[i]) return false;
            continue;
        }
        btScalar t1 = (-e[i] - p[i]) / d[i], t2 = (e[i] - p[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    return true;
}

// Whether a sphere of `radius` swept from a to b stays clear of a sphere, box or capsule by far more
// than the tolerance of Bullet's sweep (conservative advancement stops at a millimetre), so that
// Bullet's sweep could only miss it. False when unsure and for other shapes.
bool SweepClearOf(const btCollisionShape* shape, const btTransform& pose, const btVector3& a,
                  const btVector3& b, btScalar radius) {
    const btVector3 p = pose.invXform(a), q = pose.invXform(b);
    const btScalar slack = btScalar(1e-2) * (1 + (q - p).length() + radius);
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
        return PointSegmentDistance(btVector3(0, 0, 0), p, q) > reach + slack + btScalar(1e-2) * reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        btVector3 top(0, 0, 0);
        top[capsule->getUpAxis()] = capsule->getHalfHeight();
        const btScalar reach = radius + capsule->getRadius();
        return SegmentSegmentDistance(p, q, -top, top) >
               reach + slack + btScalar(1e-2) * (reach + top.length());
    }
    case BOX_SHAPE_PROXYTYPE: {
        // The box's core grown by both margins and the slack holds every point the sweep can touch.
        const auto* box = static_cast<const btBoxShape*>(shape);
        const btVector3& inner = box->getHalfExtentsWithoutMargin();
        const btScalar grow = radius + box->getMargin() + slack + btScalar(1e-2) * inner.length();
        return !SegmentMeetsBox(p, q, inner + btVector3(grow, grow, grow));
    }
    default:
        return false;
    }
}

// Whether Bullet's sweep of the sphere could only miss every shape of `obj`.
bool SweepMisses(const btCollisionObject* obj, const btVector3& a, const btVector3& b, btScalar radius) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& pose = obj->getWorldTransform();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return SweepClearOf(shape, pose, a, b, radius);
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!SweepClearOf(compound->getChildShape(i), pose * compound->getChildTransform(i), a, b, radius))
            return false;
    return true;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& w;
    const btCollisionObject* query;
    LayerMask mask;
    bool triggers;
    std::vector<PhysicsShape*>& found;
    const btSphereShape* sphere = nullptr; // the query shape when it is a sphere

    OverlapCallback(const PhysicsWorld::Impl& w_, const btCollisionObject* q, LayerMask m, bool t,
                    std::vector<PhysicsShape*>& out)
        : w(w_), query(q), mask(m), triggers(t), found(out) {
        if (queryShortcuts && q->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            sphere = static_cast<const btSphereShape*>(q->getCollisionShape());
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!CanReport(proxy, mask, triggers)) return false;
        return !sphere || !DecidedHere(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    void Add(PhysicsShape* s) const {
        if (PhysicsWorld::Impl::Accept(s, mask, triggers) &&
            std::find(found.begin(), found.end(), s) == found.end())
            found.push_back(s);
    }

    // A sphere query against an object of simple shapes: every shape that counts is decided here
    // and the touching ones are listed; otherwise (false) Bullet tests the whole object.
    bool DecidedHere(const btCollisionObject* obj) const {
        const btVector3& center = query->getWorldTransform().getOrigin();
        const btScalar radius = sphere->getRadius();
        const btTransform& pose = obj->getWorldTransform();
        if (obj->getUserIndex() == kStaticTag) {
            auto* s = static_cast<PhysicsShape*>(obj->getUserPointer());
            const Contact c = SphereContact(obj->getCollisionShape(), pose, center, radius);
            if (c == Contact::Unsure) return false;
            if (c == Contact::Touch) Add(s);
            return true;
        }
        const auto* body = static_cast<const PhysicsBody*>(obj->getUserPointer());
        if (!body->usesCompound) {
            PhysicsShape* s = body->sole; // CanReport made sure there is one
            const Contact c = SphereContact(obj->getCollisionShape(), pose, center, radius);
            if (c == Contact::Unsure) return false;
            if (c == Contact::Touch) Add(s);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(obj->getCollisionShape());
        const int n = std::min(compound->getNumChildShapes(), int(body->children.size()));
        if (n != compound->getNumChildShapes()) return false;
        Contact verdicts[8];
        if (n > 8) return false;
        for (int i = 0; i < n; ++i) {
            if (!PhysicsWorld::Impl::Accept(body->children[i], mask, triggers)) {
                verdicts[i] = Contact::Apart;
                continue;
            }
            verdicts[i] = SphereContact(compound->getChildShape(i), pose * compound->getChildTransform(i),
                                        center, radius);
            if (verdicts[i] == Contact::Unsure) return false;
        }
        for (int i = 0; i < n; ++i)
            if (verdicts[i] == Contact::Touch) Add(body->children[i]);
        return true;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 1e-4f) return 0;
        bool otherIs1 = w0->getCollisionObject() == query;
        const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
        Add(w.Resolve(other, otherIs1 ? i1 : i0));
        return 0;
    }
};

bool ById(const PhysicsShape* a, const PhysicsShape* b) {
    return a->id < b->id;
}

// Scratch lists of the sweep, reused by every query (queries never nest).
struct SweepScratch {
    SweepScratch() { // room for a crowd's queries from the start: no growing mid-match
        initial.reserve(64);
        swept.reserve(64);
        candidates.reserve(64);
        touching.reserve(64);
        nodes.reserve(64);
    }
    std::vector<PhysicsShape*> initial;
    std::vector<ShapeHit> swept;
    std::vector<const btBroadphaseProxy*> candidates;
    std::vector<const btBroadphaseProxy*> touching; // Overlap's candidates
    std::vector<const btDbvtNode*> nodes;           // the broadphase walk's stack
};

SweepScratch& Scratch() {
    thread_local SweepScratch scratch;
    return scratch;
}

using ShapeFilter = FunctionRef<bool(const PhysicsShape*)>;

// Bullet's Intersect of two volumes (each bound compared with <=, so a NaN bound meets nothing),
// without a branch per comparison: "not <=" holds for a NaN as the failed comparison does.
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

// The proxies of the objects on a queried layer whose broadphase volumes meet the box lo-hi,
// appended to `out`: what btDbvtBroadphase::aabbTest hands its callback (both of its trees, the same
// node test, the same order), walked here on a stack kept between queries and with no virtual call
// per leaf.
void CollectCandidates(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
                       LayerMask mask, std::vector<const btDbvtNode*>& stack,
                       std::vector<const btBroadphaseProxy*>& out) {
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        // The stack never holds more than one node per level and one more: depth + 2 <= leaves + 2.
        if (stack.size() < size_t(tree.m_leaves) + 2) stack.resize(2 * size_t(tree.m_leaves) + 64);
        const btDbvtNode** top = stack.data();
        *top++ = tree.m_root;
        do {
            const btDbvtNode* n = *--top;
            if (!Meets(n->volume, box)) continue;
            if (n->isinternal()) {
                // The nodes lie scattered in memory: both children are fetched at once, the one
                // walked second while the first one's subtree is walked.
                __builtin_prefetch(n->childs[0]);
                __builtin_prefetch(n->childs[1]);
                *top++ = n->childs[0];
                *top++ = n->childs[1];
            } else {
                const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
                if (GroupMatches(proxy, mask)) out.push_back(proxy);
            }
        } while (top != stack.data());
    }
}

// The volume Bullet's broadphase keeps for a proxy (the world's broadphase is a btDbvtBroadphase).
const btDbvtVolume& LeafVolume(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}

btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<btCollisionObject*>(proxy->m_clientObject);
}

// SphereCastAll's two Bullet passes (contactTest at the origin, then convexSweepTest) with one
// broadphase pass over the box that holds the whole sweep. Of its candidates, each pass takes the
// objects its own traversal would reach, by the same test on the same broadphase volume (a tree
// node holds its leaves, so a leaf that passes is never cut off above it), and gives them the
// narrow-phase calls Bullet's pass makes.
// With `relevant`, only objects that carry a relevant shape take part: each object's hits depend on
// it alone, so the relevant hits are the same, in the same order. Relevance is asked of the objects
// the broadphase pass finds, once each, before any other work: when none is relevant the query
// ends there. When a relevant shape overlaps the sphere at the origin, it heads the list whatever
// the sweep finds, so the sweep is skipped and the first such shape (by id) returned; otherwise
// null.
PhysicsShape* SweepInOnePass(PhysicsWorld::Impl& w, btScalar radius, const btVector3& a, const btVector3& b,
                             bool sweep, LayerMask mask, bool triggers, SweepScratch& scratch,
                             const ShapeFilter* relevant = nullptr) {
    std::vector<PhysicsShape*>& initial = scratch.initial;
    initial.clear();
    w.Flush();
    w.FreshenAabbs();

    // Every leaf either pass reaches lies in the box of both ends (widened a little for rounding).
    // The sphere's bounds about a point are that point +- its radius (btSphereShape::getAabb).
    const btVector3 reach(radius, radius, radius);
    btVector3 lo = a - reach, hi = a + reach;
    if (sweep) {
        lo.setMin(b - reach);
        hi.setMax(b + reach);
    }
    const btVector3 pad(btScalar(1e-3), btScalar(1e-3), btScalar(1e-3));
    std::vector<const btBroadphaseProxy*>& candidates = scratch.candidates;
    candidates.clear();
    CollectCandidates(w.broadphase, lo - pad, hi + pad, mask, scratch.nodes, candidates);
    if (relevant) {
        size_t kept = 0;
        for (const btBroadphaseProxy* proxy : candidates)
            if (AnyShape(proxy, [&](const PhysicsShape* s) {
                    return PhysicsWorld::Impl::Accept(s, mask, triggers) && (*relevant)(s);
                }))
                candidates[kept++] = proxy;
        candidates.resize(kept);
        if (candidates.empty()) return nullptr;
    }

    // The sphere unturned at both ends (the identity basis is what an identity quaternion gives).
    const btTransform from(btMatrix3x3::getIdentity(), a), to(btMatrix3x3::getIdentity(), b);
    btSphereShape sphere(radius);
    // What contactTest tests the leaves against: the sphere's bounds at the origin.
    btVector3 startLo, startHi;
    sphere.getAabb(from, startLo, startHi);
    const btDbvtVolume start = btDbvtVolume::FromMM(startLo, startHi);
    // What convexSweepTest casts: the segment a-b widened by the sphere's bounds about its centre.
    // Bullet widens them by the motion between the two poses; both are unturned here, so that
    // motion is exactly zero and the bounds are the sphere's own.
    btVector3 castLo, castHi;
    sphere.getAabb(btTransform::getIdentity(), castLo, castHi);
    const btVector3 delta = b - a;
    const btVector3 rayDir = delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized();
    btVector3 rayInverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        rayInverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
        signs[i] = rayInverse[i] < 0;
    }
    const btScalar lambdaMax = rayDir.dot(delta);

    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(from);
    OverlapCallback overlap(w, &query, mask, triggers, initial);
    for (const btBroadphaseProxy* proxy : candidates) {
        if (!Intersect(LeafVolume(proxy), start) || !CanReport(proxy, mask, triggers)) continue;
        btCollisionObject* obj = ObjectOf(proxy);
        if (overlap.sphere && overlap.DecidedHere(obj)) continue;
        w.world.contactPairTest(&query, obj, overlap);
    }
    std::sort(initial.begin(), initial.end(), ById);
    if (relevant)
        for (PhysicsShape* s : initial)
            if ((*relevant)(s)) return s;
    if (!sweep) return nullptr;

    SweepCallback cb(w, mask, triggers, initial, scratch.swept);
    for (const btBroadphaseProxy* proxy : candidates) {
        const btDbvtVolume& leaf = LeafVolume(proxy);
        btVector3 bounds[2] = {leaf.Mins() - castHi, leaf.Maxs() - castLo};
        btScalar tmin = 1.f;
        if (!btRayAabb2(a, rayInverse, signs, bounds, tmin, 0.f, lambdaMax)) continue;
        if (!CanReport(proxy, mask, triggers, &initial)) continue;
        btCollisionObject* obj = ObjectOf(proxy);
        if (SweepMisses(obj, a, b, sphere.getRadius())) continue;
        btCollisionWorld::objectQuerySingle(&sphere, from, to, obj, obj->getCollisionShape(),
                                            obj->getWorldTransform(), cb, 0);
    }
    return nullptr;
}

} // namespace

void PhysicsWorld::SetQueryShortcuts(bool on) {
    queryShortcuts = on;
}

void PhysicsWorld::Impl::Overlap(btConvexShape& shape, const btTransform& pose, LayerMask mask,
                                 bool hitTriggers, std::vector<PhysicsShape*>& out) {
    out.clear();
    Flush();
    FreshenAabbs();
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCallback cb(*this, &query, mask, hitTriggers, out);
    if (queryShortcuts) {
        // contactTest's pass, with the sweep's walk of the broadphase: the same objects in the same
        // order (those off the queried layers, which needsCollision turns down first, left out),
        // each tested as contactTest tests it.
        btVector3 lo, hi;
        shape.getAabb(pose, lo, hi);
        SweepScratch& scratch = Scratch();
        std::vector<const btBroadphaseProxy*>& candidates = scratch.touching;
        candidates.clear();
        CollectCandidates(broadphase, lo, hi, mask, scratch.nodes, candidates);
        for (const btBroadphaseProxy* proxy : candidates)
            if (cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
                world.contactPairTest(&query, ObjectOf(proxy), cb);
    } else {
        world.contactTest(&query, cb);
    }
    std::sort(out.begin(), out.end(), ById);
}

// ---- rays ----------------------------------------------------------------------------------------

void PhysicsWorld::Impl::ListLayers(btCollisionObject& obj, bool entered) {
    const LayerMask group = LayerMask(obj.getBroadphaseHandle()->m_collisionFilterGroup);
    const bool isStatic = obj.getUserIndex() == kStaticTag;
    for (LayerMask m = group; m; m &= m - 1) {
        const int layer = std::countr_zero(m);
        if (!isStatic) {
            bodiesOnLayer[layer] += entered ? 1 : -1;
            continue;
        }
        std::vector<PhysicsShape*>& list = staticsOnLayer[layer];
        auto* s = static_cast<PhysicsShape*>(obj.getUserPointer());
        if (entered)
            list.push_back(s);
        else
            list.erase(std::remove(list.begin(), list.end(), s), list.end());
    }
}

namespace {

// A ray set up as Bullet's world ray test sets it up (btCollisionWorld::rayTest), for the same
// bounds test of each object.
struct WorldRay {
    btVector3 from, to;
    btTransform fromT, toT;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;

    WorldRay(const btVector3& f, const btVector3& t) : from(f), to(t) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            signs[i] = inverse[i] < 0.0;
        }
        lambdaMax = dir.dot(to - from);
    }

    // The box around the ray, which holds every object the ray test visits.
    void Box(btVector3& lo, btVector3& hi) const {
        lo = from;
        hi = from;
        lo.setMin(to);
        hi.setMax(to);
    }

    // Whether Bullet's ray test visits the object: its broadphase leaf passes the test each tree
    // node makes (a node's bounds hold its leaves', so a leaf that passes is never cut off above).
    bool Reaches(const btCollisionObject& obj) const {
        const btDbvtVolume& v = static_cast<const btDbvtProxy*>(obj.getBroadphaseHandle())->leaf->volume;
        const btVector3 zero(0, 0, 0); // the ray test's box, a point
        const btVector3 bounds[2] = {v.Mins() - zero, v.Maxs() - zero};
        btScalar tmin = 1.f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax);
    }
};

// Rays on layers that hold no body and few static shapes (the floors and kill zones below a
// fighter) skip the broadphase: those statics are all that Bullet's ray test could report, and
// they are read from the world's list by layer.
constexpr int kFewStatics = 16;

struct StaticRay {
    std::array<btCollisionObject*, kFewStatics> reached; // what the ray test visits and may report
    int count = 0;
    btCollisionObject* soleInBox = nullptr; // the one that may report in the box around the ray
    bool manyInBox = false;
};

// The statics a ray on `mask` meets, or false when the mask's layers hold a body or too many
// statics for this (then Bullet's broadphase is asked). With `box`, also those that may report in
// the box around the ray. Off with the query shortcuts.
bool StaticsOnRay(const PhysicsWorld::Impl& w, const WorldRay& ray, LayerMask mask, bool triggers,
                  StaticRay& out, bool box = false) {
    if (!queryShortcuts) return false;
    size_t listed = 0;
    for (LayerMask m = mask; m; m &= m - 1) {
        const int layer = std::countr_zero(m);
        listed += w.staticsOnLayer[layer].size();
        if (w.bodiesOnLayer[layer] > 0 || listed > kFewStatics) return false;
    }
    btDbvtVolume bounds;
    if (box) {
        btVector3 lo, hi;
        ray.Box(lo, hi);
        bounds = btDbvtVolume::FromMM(lo, hi);
    }
    for (LayerMask m = mask; m; m &= m - 1)
        for (PhysicsShape* s : w.staticsOnLayer[std::countr_zero(m)]) {
            // Listed by the layer Bullet holds for it, one of the mask's: for a static shape that
            // is all CanReport asks besides Accept.
            if (!PhysicsWorld::Impl::Accept(s, mask, triggers)) continue;
            btCollisionObject* obj = s->object.get();
            if (box && Intersect(static_cast<const btDbvtProxy*>(obj->getBroadphaseHandle())->leaf->volume,
                                 bounds)) {
                out.manyInBox = out.soleInBox != nullptr;
                out.soleInBox = obj;
            }
            if (ray.Reaches(*obj)) out.reached[out.count++] = obj;
        }
    return true;
}

struct Nearest {
    PhysicsShape* shape = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

// Bullet's nearest hit among the objects that its ray test visits. Each object's hit depends on
// that object alone (Bullet only drops the hits that are not nearer than the best so far), so
// the nearest is the same in whatever order they are tested, unless two objects hit at the same
// fraction, where Bullet's visiting order decides: false then.
bool NearestOf(const PhysicsWorld::Impl& w, const WorldRay& ray, const StaticRay& objects, LayerMask mask,
               bool triggers, Nearest& out) {
    bool tie = false;
    for (int i = 0; i < objects.count; ++i) {
        btCollisionObject* obj = objects.reached[i];
        RayCallback cb(w, mask, triggers);
        btCollisionWorld::rayTestSingle(ray.fromT, ray.toT, obj, obj->getCollisionShape(),
                                        obj->getWorldTransform(), cb);
        if (!cb.best) continue;
        if (!out.shape || cb.m_closestHitFraction < out.fraction) {
            out = {cb.best, cb.m_closestHitFraction, cb.normal};
            tie = false;
        } else if (cb.m_closestHitFraction == out.fraction) {
            tie = true;
        }
    }
    return !tie;
}

// The nearest hit of the ray, from the statics it meets when StaticsOnRay listed them, else (or
// on a tie) from Bullet's ray test over the world.
Nearest NearestHit(PhysicsWorld::Impl& w, const WorldRay& ray, const StaticRay* statics, LayerMask mask,
                   bool triggers) {
    Nearest n;
    if (statics && NearestOf(w, ray, *statics, mask, triggers, n)) return n;
    RayCallback cb(w, mask, triggers);
    w.world.rayTest(ray.from, ray.to, cb);
    return {cb.best, cb.m_closestHitFraction, cb.normal};
}

} // namespace

std::optional<ShapeHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                              LayerMask mask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.f) || mask == 0) return std::nullopt;
    impl_->Flush();
    impl_->FreshenAabbs();
    float dist = std::min(maxDistance, kMaxQueryDistance);
    Vec3 dir = direction / len;
    const WorldRay ray(to_bt(origin), to_bt(origin + dir * dist));
    StaticRay statics;
    const bool few = StaticsOnRay(*impl_, ray, mask, hitTriggers, statics);
    const Nearest n = NearestHit(*impl_, ray, few ? &statics : nullptr, mask, hitTriggers);
    if (!n.shape) return std::nullopt;
    float f = n.fraction;
    return ShapeHit{n.shape, origin + dir * (dist * f), glm::normalize(from_bt(n.normal)), dist * f};
}

namespace {

// Over the candidates of a broadphase pass: does any object carry a relevant shape that the query
// keeps? The pass covers the box around the ray, which holds every object the ray can reach.
struct RelevanceProbe : btBroadphaseAabbCallback {
    LayerMask mask;
    bool triggers;
    FunctionRef<bool(const PhysicsShape*)> relevant;
    bool found = false;

    RelevanceProbe(LayerMask m, bool t, FunctionRef<bool(const PhysicsShape*)> r)
        : mask(m), triggers(t), relevant(r) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (!found && GroupMatches(proxy, mask))
            found = AnyShape(proxy, [&](const PhysicsShape* s) {
                return PhysicsWorld::Impl::Accept(s, mask, triggers) && relevant(s);
            });
        return true;
    }
};

} // namespace

std::optional<ShapeHit> PhysicsWorld::RaycastIf(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, bool hitTriggers,
                                                FunctionRef<bool(const PhysicsShape*)> relevant) {
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.f) || mask == 0) return std::nullopt;
    impl_->Flush();
    impl_->FreshenAabbs();
    float dist = std::min(maxDistance, kMaxQueryDistance);
    Vec3 dir = direction / len;
    const WorldRay ray(to_bt(origin), to_bt(origin + dir * dist));
    const auto kept = [&](const PhysicsShape* s) {
        return Impl::Accept(s, mask, hitTriggers) && relevant(s);
    };
    StaticRay statics;
    if (StaticsOnRay(*impl_, ray, mask, hitTriggers, statics)) {
        // The nearest hit is one of the statics that the ray test visits: when none of them
        // carries a relevant shape, it is not relevant either.
        bool any = false;
        for (int i = 0; i < statics.count && !any; ++i)
            any = AnyShape(statics.reached[i]->getBroadphaseHandle(), kept);
        if (!any) return std::nullopt;
        const Nearest n = NearestHit(*impl_, ray, &statics, mask, hitTriggers);
        if (!n.shape || !relevant(n.shape)) return std::nullopt;
        const float f = n.fraction;
        return ShapeHit{n.shape, origin + dir * (dist * f), glm::normalize(from_bt(n.normal)), dist * f};
    }
    btVector3 lo, hi;
    ray.Box(lo, hi);
    RelevanceProbe probe(mask, hitTriggers, relevant);
    impl_->world.getBroadphase()->aabbTest(lo, hi, probe);
    if (!probe.found) return std::nullopt;
    auto hit = Raycast(origin, direction, maxDistance, mask, hitTriggers);
    if (!hit || !relevant(hit->shape)) return std::nullopt;
    return hit;
}

namespace {

// The objects that a ray could reach and that carry a shape the query keeps: the one, or more.
struct SoleCandidate : btBroadphaseAabbCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* sole = nullptr;
    bool many = false;

    SoleCandidate(LayerMask m, bool t) : mask(m), triggers(t) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (many || !CanReport(proxy, mask, triggers)) return true;
        if (sole) many = true;
        sole = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return true;
    }
};

// Whether Bullet's ray test surely hits the box: the ray starts clearly outside it and passes
// clearly through it before its end. "Clearly" is far beyond the centimetre to which Bullet's
// ray cast converges, so grazing rays, and rays that start inside, are left to Bullet.
bool ClearlyThroughBox(const btCollisionObject& obj, const btVector3& from, const btVector3& to) {
    const btCollisionShape* shape = obj.getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    constexpr btScalar kClear = 0.05f;
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btVector3 a = obj.getWorldTransform().invXform(from);
    const btVector3 d = obj.getWorldTransform().invXform(to) - a;
    bool outside = false;
    btScalar enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        const btScalar inner = h[i] - kClear;
        if (inner <= 0) return false;
        if (std::abs(a[i]) > h[i] + kClear) outside = true;
        if (std::abs(d[i]) < btScalar(1e-9)) {
            if (std::abs(a[i]) >= inner) return false;
            continue;
        }
        btScalar t0 = (-inner - a[i]) / d[i], t1 = (inner - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return outside && enter < leave && enter > 0 && enter < 1;
}

} // namespace

PhysicsShape* PhysicsWorld::RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         LayerMask mask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.f) || mask == 0) return nullptr;
    if (queryShortcuts) {
        impl_->Flush();
        impl_->FreshenAabbs();
        const Vec3 dir = direction / len;
        const WorldRay ray(to_bt(origin), to_bt(origin + dir * std::min(maxDistance, kMaxQueryDistance)));
        // Every object that Bullet's ray test visits lies in the box around the ray.
        StaticRay statics;
        const btCollisionObject* sole = nullptr;
        bool many = false;
        const bool few = StaticsOnRay(*impl_, ray, mask, hitTriggers, statics, true);
        if (few) {
            sole = statics.soleInBox;
            many = statics.manyInBox;
        } else {
            btVector3 lo, hi;
            ray.Box(lo, hi);
            SoleCandidate candidates(mask, hitTriggers);
            impl_->world.getBroadphase()->aabbTest(lo, hi, candidates);
            sole = candidates.sole;
            many = candidates.many;
        }
        if (!sole) return nullptr;
        if (!many && ClearlyThroughBox(*sole, ray.from, ray.to)) {
            PhysicsShape* s = impl_->Resolve(sole, -1);
            if (Impl::Accept(s, mask, hitTriggers)) return s;
        }
        if (few) return NearestHit(*impl_, ray, &statics, mask, hitTriggers).shape;
    }
    auto hit = Raycast(origin, direction, maxDistance, mask, hitTriggers);
    return hit ? hit->shape : nullptr;
}

void PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                 LayerMask mask, bool hitTriggers, std::vector<ShapeHit>& out) {
    out.clear();
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(radius > 0.f) || !(maxDistance >= 0.f) || mask == 0) return;
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    SweepScratch& scratch = Scratch();
    std::vector<PhysicsShape*>& initial = scratch.initial;
    std::vector<ShapeHit>& swept = scratch.swept;
    swept.clear();
    const btTransform from(btQuaternion::getIdentity(), to_bt(origin));
    const btTransform to(btQuaternion::getIdentity(), to_bt(origin + dir * dist));
    if (queryShortcuts) {
        SweepInOnePass(*impl_, radius, from.getOrigin(), to.getOrigin(), dist > 0.f, mask, hitTriggers,
                       scratch);
    } else {
        btSphereShape sphere(radius);
        impl_->Overlap(sphere, from, mask, hitTriggers, initial);
        if (dist > 0.f) {
            SweepCallback cb(*impl_, mask, hitTriggers, initial, swept);
            impl_->world.convexSweepTest(&sphere, from, to, cb);
        }
    }
    for (auto* s : initial)
        out.push_back({s, Vec3(0.f), -dir, 0.f});
    if (dist > 0.f) {
        for (auto& h : swept)
            h.distance *= dist;
        std::sort(swept.begin(), swept.end(), [](const ShapeHit& a, const ShapeHit& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.shape->id < b.shape->id;
        });
        out.insert(out.end(), swept.begin(), swept.end());
    }
}

std::optional<ShapeHit> PhysicsWorld::SphereCastFirst(const Vec3& origin, float radius, const Vec3& direction,
                                                      float maxDistance, LayerMask mask, bool hitTriggers,
                                                      FunctionRef<bool(const PhysicsShape*)> relevant) {
    if (!queryShortcuts) { // the reference: the whole list, then its first relevant hit
        for (const ShapeHit& h : SphereCastAll(origin, radius, direction, maxDistance, mask, hitTriggers))
            if (relevant(h.shape)) return h;
        return std::nullopt;
    }
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(radius > 0.f) || !(maxDistance >= 0.f) || mask == 0) return std::nullopt;
    const Vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    SweepScratch& scratch = Scratch();
    scratch.swept.clear();
    if (PhysicsShape* s = SweepInOnePass(*impl_, radius, to_bt(origin), to_bt(origin + dir * dist),
                                         dist > 0.f, mask, hitTriggers, scratch, &relevant))
        return ShapeHit{s, Vec3(0.f), -dir, 0.f};
    // The nearest relevant swept hit, ties to the lower id: SphereCastAll's order.
    const ShapeHit* first = nullptr;
    for (ShapeHit& h : scratch.swept) {
        if (!relevant(h.shape)) continue;
        h.distance *= dist;
        if (!first || h.distance < first->distance ||
            (h.distance == first->distance && h.shape->id < first->shape->id))
            first = &h;
    }
    if (!first) return std::nullopt;
    return *first;
}

std::vector<ShapeHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                  float maxDistance, LayerMask mask, bool hitTriggers) {
    std::vector<ShapeHit> out;
    SphereCastAll(origin, radius, direction, maxDistance, mask, hitTriggers, out);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask, bool hitTriggers,
                                 std::vector<PhysicsShape*>& out) {
    out.clear();
    if (!(radius > 0.f) || mask == 0) return;
    btSphereShape sphere(radius);
    impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), to_bt(center)), mask, hitTriggers, out);
}

std::vector<PhysicsShape*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                       bool hitTriggers) {
    std::vector<PhysicsShape*> out;
    OverlapSphere(center, radius, mask, hitTriggers, out);
    return out;
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                              LayerMask mask, bool hitTriggers, std::vector<PhysicsShape*>& out) {
    out.clear();
    Vec3 h = glm::abs(halfExtents);
    if (!(h.x > 0.f && h.y > 0.f && h.z > 0.f) || mask == 0) return;
    btBoxShape box(to_bt(h));
    float minHalf = std::min({h.x, h.y, h.z});
    if (minHalf < 0.04f) box.setMargin(minHalf * 0.5f);
    impl_->Overlap(box, btTransform(to_bt(glm::normalize(rotation)), to_bt(center)), mask, hitTriggers, out);
}

std::vector<PhysicsShape*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                    const Quat& rotation, LayerMask mask, bool hitTriggers) {
    std::vector<PhysicsShape*> out;
    OverlapBox(center, halfExtents, rotation, mask, hitTriggers, out);
    return out;
}

} // namespace engine
