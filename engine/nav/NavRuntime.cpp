/*
 * Builds a navmesh from triangles with Recast, then answers queries and moves a crowd on it with
 * Detour. Create voxelises the geometry, reduces it to polygons in a single tile and sets up the
 * mesh, query and crowd that Impl holds. An agent is a slot index in that crowd: AddAgent hands it
 * out, RequestMove, Stop and Halt change its target, Update moves the crowd and AgentState reads
 * the outcome. Areas become polygon flags, one bit each, which lets Sample filter by area.
 */
#include "engine/nav/NavRuntime.h"

#include "engine/nav/NavBuildInput.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr int kMaxQueryNodes = 2048;
// Six is also the most that Detour accepts per polygon.
constexpr int kVertsPerPoly = 6;

// Collects the build's error messages.
class BuildContext : public rcContext {
public:
    // Logging must be on for doLog to be called; the timers are not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, size_t(len));
    }
};

// These objects come from the libraries' own allocators, so each must go back through its matching
// free function instead of delete.
template <class T, void (*Free)(T*)>
struct RcDeleter {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, RcDeleter<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, RcDeleter<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, RcDeleter<dtCrowd, dtFreeCrowd>>;

// Polygon flags hold one bit per area, so an area mask is a flag mask once cut to 16 bits:
// AllAreas (-1) becomes 0xffff, area 3 alone is 0x0008.
unsigned short FlagsOfMask(int areaMask) {
    return static_cast<unsigned short>(unsigned(areaMask) & 0xffffu);
}

Vec3 ToVec(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The order of the members matters: they are destroyed in reverse, so the crowd and the query go
// before the mesh they point to.
struct NavRuntime::Impl {
    NavMeshSettings settings;
    NavMeshPtr mesh;
    QueryPtr query;
    CrowdPtr crowd;
    int polygons = 0;
    dtQueryFilter allAreas;

    // Half extents of the box searched for the mesh under a new agent, at least two cells
    // sideways. A radius of 0.5 and height of 2 with default settings search 1 m sideways and 2 m
    // up and down.
    Vec3 AgentExtents(const NavAgentParams& p) const {
        const float r = std::max(p.radius, settings.cellSize);
        return Vec3(2.f * r, std::max(p.height, settings.agentHeight), 2.f * r);
    }
    // Gives null for an index out of range or an inactive slot, which the agent methods treat as
    // nothing to do. Callers must forget an index after RemoveAgent, as the crowd may give the
    // slot to another agent.
    const dtCrowdAgent* Agent(int i) const {
        if (!crowd || i < 0 || i >= crowd->getAgentCount()) return nullptr;
        const dtCrowdAgent* a = crowd->getAgent(i);
        return a && a->active ? a : nullptr;
    }
};

NavRuntime::NavRuntime() : impl(std::make_unique<Impl>()) {}
NavRuntime::~NavRuntime() = default;

// The steps depend on each other's results and run in a fixed order. Any failure returns null with
// the reason in `error`, and the smart pointers free what was built so far.
std::unique_ptr<NavRuntime> NavRuntime::Create(const NavGeometry& geometry, const NavMeshSettings& s,
                                               std::string& error) {
    error = NavBuildInputError(geometry, s);
    if (!error.empty()) return nullptr;
    const int triangleCount = geometry.TriangleCount();
    const int vertexCount = int(geometry.vertices.size());

    // Recast reads the vertices as one flat float array, so Vec3 must be exactly three packed
    // floats, and there must be at least one vertex.
    const float* verts = &geometry.vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float));

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never more capable
    // than the real one. The defaults give 40 cells of height, 8 of climb and 5 of radius.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Recast counts areas in cells, so square metres are divided by the cell's area: with 0.5 m
    // cells, 1 and 4 square metres become 4 and 16 cells.
    cfg.minRegionArea = int(s.regionMinSize / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = int(s.regionMergeSize / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Zero turns Recast's height sampling off. The default of 6 cells at 0.1 m samples about every
    // 0.6 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Room above the highest surface for the agent to stand.
    cfg.bmax[1] += s.agentHeight;
    // The product is taken in double, as it could overflow an int. The limit equals a grid of 8192
    // by 8192 cells, about 819 m square at 0.1 m per cell.
    if (cfg.width <= 0 || cfg.height <= 0 || double(cfg.width) * cfg.height > 64.0 * 1024 * 1024) {
        error = "geometry bounds are empty or too large for the cell size";
        return nullptr;
    }

    BuildContext ctx;
    // Returns nullptr, so that a failing step can report and leave Create in one statement.
    auto fail = [&](const char* step) {
        error = std::string(step) + " failed";
        if (!ctx.errors.empty()) error += ": " + ctx.errors;
        return nullptr;
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    std::vector<unsigned char> areas = RecastAreas(geometry);
    // Sets the area of too steep triangles to unwalkable. This has to precede rasterization, which
    // copies each triangle's area into its voxels.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, geometry.indices.data(),
                               triangleCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, geometry.indices.data(), areas.data(), triangleCount,
                              *solid, cfg.walkableClimb))
        return fail("rasterization");
    // This filter makes low obstacles such as kerbs walkable again, so it runs before the two that
    // only take walkable spans away: ledges, and places without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    // Later steps read only the compact heightfield, so the voxels are freed before more memory is
    // needed.
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so that an agent can be treated as a point
    // on the mesh. The distance field and regions are computed from the shrunken area, so it must
    // come first.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    // Uses the distance field made just before. The border size is 0, as a single tile has no
    // neighbours to join.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    ContourPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // Kept until here because the detail mesh takes its heights from the compact heightfield.
    chf.reset();
    cset.reset();

    if (pmesh->npolys == 0) {
        error = "no walkable area left (surfaces too small, too steep or too narrow for the agent)";
        return nullptr;
    }
    // Polygons store 16-bit vertex indices, and 0xffff is reserved for an unused corner.
    if (pmesh->nverts >= 0xffff) {
        error = "too many navmesh vertices for one tile";
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the offset that kept the areas apart from Recast's own values and derives the
        // flag that FlagsOfMask selects by: area 3 gets flag 8. Areas must stay within 0..15,
        // since higher bits do not fit in the flags.
        const int area = pmesh->areas[i] >= kRecastAreaOffset ? pmesh->areas[i] - kRecastAreaOffset : 0;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants the agent's sizes in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree speeds up the nearest-polygon searches.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("navmesh data");

    std::unique_ptr<NavRuntime> rt(new NavRuntime());
    Impl& m = *rt->impl;
    m.settings = s;
    m.polygons = pmesh->npolys;
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh) {
        dtFree(data);
        return fail("navmesh allocation");
    }
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds. Until then it belongs to
    // this function, so both failure paths free it.
    if (dtStatusFailed(m.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("navmesh init");
    }
    m.query.reset(dtAllocNavMeshQuery());
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), kMaxQueryNodes))) return fail("navmesh query");
    m.crowd.reset(dtAllocCrowd());
    // The radius sizes the crowd's neighbour grid, so very small values are raised to 0.1.
    if (!m.crowd || !m.crowd->init(s.maxAgents, std::max(s.agentRadius, 0.1f), m.mesh.get()))
        return fail("crowd");

    // Avoidance presets, from cheap to thorough (index = NavAvoidance - 1).
    dtObstacleAvoidanceParams oa = *m.crowd->getObstacleAvoidanceParams(0);
    // Each row holds the divisions, rings and refinement depth of the velocity samples. The
    // remaining weights keep the values of the crowd's own preset 0.
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        oa.velBias = 0.5f;
        oa.adaptiveDivs = presets[i][0];
        oa.adaptiveRings = presets[i][1];
        oa.adaptiveDepth = presets[i][2];
        m.crowd->setObstacleAvoidanceParams(i, &oa);
    }
    m.allAreas.setIncludeFlags(0xffff);
    m.allAreas.setExcludeFlags(0);
    return rt;
}

const NavMeshSettings& NavRuntime::Settings() const {
    return impl->settings;
}
int NavRuntime::PolygonCount() const {
    return impl->polygons;
}

std::optional<Vec3> NavRuntime::Nearest(const Vec3& point, const Vec3& halfExtents) const {
    if (!Finite(point)) return std::nullopt;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour also reports success when the box holds no polygon and then leaves the reference at
    // 0, so both are checked.
    if (dtStatusFailed(
            impl->query->findNearestPoly(&point.x, &halfExtents.x, &impl->allAreas, &ref, nearest)) ||
        ref == 0)
        return std::nullopt;
    return ToVec(nearest);
}

std::optional<Vec3> NavRuntime::Sample(const Vec3& point, float maxDistance, int areaMask) const {
    const unsigned short flags = FlagsOfMask(areaMask);
    // The negated comparison also turns away a NaN distance.
    if (!(maxDistance > 0) || flags == 0 || !Finite(point)) return std::nullopt;
    // Keeps the search box finite when the caller passes an infinite distance.
    const float reach = std::min(maxDistance, 1e6f);
    dtQueryFilter filter;
    filter.setIncludeFlags(flags);
    filter.setExcludeFlags(0);
    const float ext[3] = {reach, reach, reach};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl->query->findNearestPoly(&point.x, ext, &filter, &ref, nearest)) || ref == 0)
        return std::nullopt;
    // With maxDistance 2, a hit 1.5 away on each axis is inside the box but about 2.6 away, so it
    // is refused.
    const Vec3 hit = ToVec(nearest);
    // The query searches a box; the answer must also lie within the sphere.
    if (glm::length(hit - point) > maxDistance) return std::nullopt;
    return hit;
}

// Fills the complete set for both AddAgent and SetAgentParams, because the crowd replaces all of
// an agent's parameters at once. Negative inputs are clamped.
static void FillParams(dtCrowdAgentParams& ap, const NavAgentParams& p) {
    ap = {};
    ap.radius = std::max(p.radius, 0.f);
    ap.height = std::max(p.height, 0.01f);
    ap.maxAcceleration = std::max(p.acceleration, 0.f);
    ap.maxSpeed = std::max(p.speed, 0.f);
    // Both ranges grow with the radius: 0.5 gives 6 m and 15 m. The floor of 0.1 keeps them at 1.2
    // m and 3 m for an agent without size.
    ap.collisionQueryRange = std::max(ap.radius, 0.1f) * 12.f;
    ap.pathOptimizationRange = std::max(ap.radius, 0.1f) * 30.f;
    ap.separationWeight = 2.f;
    ap.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (p.avoidance != NavAvoidance::None) {
        ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Low (1) picks preset 0 and High (4) picks preset 3. With None the flag stays off and
        // only separation pushes agents apart.
        ap.obstacleAvoidanceType = static_cast<unsigned char>(int(p.avoidance) - 1);
    }
    ap.queryFilterType = 0;
}

int NavRuntime::AddAgent(const Vec3& position, const NavAgentParams& params) {
    Impl& m = *impl;
    if (!Finite(position)) return -1;
    const Vec3 ext = m.AgentExtents(params);
    dtPolyRef ref = 0;
    float nearest[3];
    // Searched here because the crowd would also take an agent with no polygon beneath it and give
    // it a slot.
    if (dtStatusFailed(m.query->findNearestPoly(&position.x, &ext.x, &m.allAreas, &ref, nearest)) || ref == 0)
        return -1;
    dtCrowdAgentParams ap;
    FillParams(ap, params);
    const int idx = m.crowd->addAgent(nearest, &ap);
    return idx;
}

void NavRuntime::RemoveAgent(int agent) {
    if (impl->Agent(agent)) impl->crowd->removeAgent(agent);
}

void NavRuntime::SetAgentParams(int agent, const NavAgentParams& params) {
    if (!impl->Agent(agent)) return;
    dtCrowdAgentParams ap;
    FillParams(ap, params);
    impl->crowd->updateAgentParameters(agent, &ap);
}

// True means that the crowd took the request, not that a path exists. The path is found during
// later updates, and AgentState reports Pending until then.
bool NavRuntime::RequestMove(int agent, const Vec3& target) {
    Impl& m = *impl;
    const dtCrowdAgent* a = m.Agent(agent);
    if (!a || !Finite(target)) return false;
    // Destinations off the mesh snap to the nearest mesh point within a few metres.
    const float reach = std::max(2.f, 4.f * a->params.radius);
    // A radius of 0.5 searches 2 m sideways, a radius of 1 searches 4 m.
    const float ext[3] = {reach, std::max(2.f, a->params.height), reach};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(&target.x, ext, &m.allAreas, &ref, nearest)) || ref == 0)
        return false;
    return m.crowd->requestMoveTarget(agent, ref, nearest);
}

void NavRuntime::Stop(int agent) {
    if (!impl->Agent(agent)) return;
    impl->crowd->resetMoveTarget(agent);
    dtCrowdAgent* a = impl->crowd->getEditableAgent(agent);
    // Dropping the target leaves the current velocity in place, so the agent would coast on
    // without this.
    dtVset(a->vel, 0, 0, 0);
    dtVset(a->dvel, 0, 0, 0);
    dtVset(a->nvel, 0, 0, 0);
}

void NavRuntime::Halt(int agent) {
    if (!impl->Agent(agent)) return;
    const float zero[3] = {0, 0, 0};
    // A requested velocity of zero replaces the target, and the crowd limits the change by the
    // acceleration: from 3.5 m/s at 8 m/s^2 it takes about 0.44 s.
    impl->crowd->requestMoveVelocity(agent, zero);
}

NavAgentState NavRuntime::AgentState(int agent) const {
    NavAgentState st;
    const dtCrowdAgent* a = impl->Agent(agent);
    if (!a) return st;
    st.position = ToVec(a->npos);
    st.velocity = ToVec(a->vel);
    st.desiredVelocity = ToVec(a->dvel);
    switch (a->targetState) {
    case DT_CROWDAGENT_TARGET_NONE:
    // The state after Halt; it reads as no path, the same as after Stop.
    case DT_CROWDAGENT_TARGET_VELOCITY:
        st.path = NavPathState::None;
        break;
    case DT_CROWDAGENT_TARGET_FAILED:
        st.path = NavPathState::Failed;
        break;
    case DT_CROWDAGENT_TARGET_VALID:
        // A partial path ends at the reachable polygon nearest to the requested target.
        st.path = a->partial ? NavPathState::Partial : NavPathState::Complete;
        break;
    // The request is still new, queued or being searched.
    default:
        st.path = NavPathState::Pending;
        break;
    }
    if (st.path == NavPathState::Complete || st.path == NavPathState::Partial) {
        // The corridor's target is the end of the path; the corners show its next few bends.
        st.pathEnd = ToVec(a->corridor.getTarget());
        // Adds up the legs through the known corners, then a straight line to the end if it lies
        // beyond them. Legs of 3 m and 4 m plus 5 m to a hidden end give 12. Bends past the last
        // corner are not counted, so the real way can be longer.
        float d = 0;
        Vec3 from = st.position;
        for (int i = 0; i < a->ncorners; ++i) {
            const Vec3 c = ToVec(&a->cornerVerts[i * 3]);
            d += glm::length(c - from);
            from = c;
        }
        // The count is tested first, as there is no last corner to read when it is 0.
        const bool endVisible = a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!endVisible) d += glm::length(st.pathEnd - from);
        st.remainingDistance = d;
    }
    return st;
}

void NavRuntime::Update(float dt) {
    if (!(dt > 0)) return;
    impl->crowd->update(dt, nullptr);
}

} // namespace engine
