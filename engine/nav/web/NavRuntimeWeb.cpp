// NavRuntime in the browser: the same interface as engine/nav/NavRuntime.cpp, on the wasm build of
// Recast/Detour from npm, reached through the thin bridge in NavBridge.js. The build steps, the crowd's
// settings and the queries match the desktop's call for call.
#include "engine/nav/NavRuntime.h"

#include "engine/nav/NavBuildInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
// Returns the handle that the other calls take as `id`, or 0 on failure with the reason in `err`.
int brawl_nav_create(const float* verts, int nverts, const int* tris, int ntris, const unsigned char* areas,
                     const float* settings, char* err, int errSize);
int brawl_nav_polygons(int id);
void brawl_nav_destroy(int id);
// Writes four floats: the point, then the polygon reference as raw bits.
int brawl_nav_nearest(int id, const float* p, const float* e, int includeFlags, float* out);
int brawl_nav_add_agent(int id, const float* pos, const float* params, int updateFlags, int avoidanceType);
void brawl_nav_set_params(int id, int agent, const float* params, int updateFlags, int avoidanceType);
void brawl_nav_remove_agent(int id, int agent);
int brawl_nav_request_move(int id, int agent, std::uint32_t ref, const float* p);
void brawl_nav_stop(int id, int agent);
void brawl_nav_halt(int id, int agent);
int brawl_nav_agent(int id, int agent, float* out);
void brawl_nav_update(int id, float dt);
}

namespace engine {

namespace {

// Detour's crowd flags and target states (DetourCrowd.h).
constexpr int kAnticipateTurns = 1, kObstacleAvoidance = 2, kSeparation = 4, kOptimizeVis = 8,
              kOptimizeTopo = 16;
// The values arrive from the bridge as plain numbers, so their order must stay that of Detour's
// own enum.
enum TargetState { None = 0, Failed, Valid, Requesting, WaitingForQueue, WaitingForPath, Velocity };

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct Params {
    // Passed by position: radius, height, acceleration, speed, neighbour query range, path
    // optimization range, separation weight.
    float f[7];
    int flags = 0, avoidance = 0;
};

// Clamps and derives the same values as FillParams on the desktop, so a change to one belongs in
// both. A radius of 0.5 gives ranges of 6 m and 15 m.
Params ParamsOf(const NavAgentParams& p) {
    Params out;
    const float radius = std::max(p.radius, 0.f);
    out.f[0] = radius;
    out.f[1] = std::max(p.height, 0.01f);
    out.f[2] = std::max(p.acceleration, 0.f);
    out.f[3] = std::max(p.speed, 0.f);
    out.f[4] = std::max(radius, 0.1f) * 12.f;
    out.f[5] = std::max(radius, 0.1f) * 30.f;
    out.f[6] = 2.f;
    out.flags = kAnticipateTurns | kOptimizeVis | kOptimizeTopo | kSeparation;
    if (p.avoidance != NavAvoidance::None) {
        out.flags |= kObstacleAvoidance;
        out.avoidance = int(p.avoidance) - 1;
    }
    return out;
}

// One agent's state as the bridge writes it (see brawl_nav_agent).
struct AgentData {
    // Slot 0 is the active flag and 1 the target state. Position starts at 2, velocity at 5,
    // desired velocity at 8 and the requested target at 11. Then come radius (14), height (15),
    // corner count (16) and whether the path's end is visible (17). Corners follow from 18, three
    // floats each, with room for four.
    float v[30];
    bool active() const { return v[0] != 0; }
    Vec3 At(int i) const { return Vec3(v[i], v[i + 1], v[i + 2]); }
};

} // namespace

struct NavRuntime::Impl {
    NavMeshSettings settings;
    int id = 0;
    int polygons = 0;

    // An id of 0 means that no navmesh was created. Otherwise the bridge's objects live exactly as
    // long as this one.
    ~Impl() {
        if (id) brawl_nav_destroy(id);
    }
    // The same search box as on the desktop: twice the radius sideways, at least two cells.
    Vec3 AgentExtents(const NavAgentParams& p) const {
        const float r = std::max(p.radius, settings.cellSize);
        return Vec3(2.f * r, std::max(p.height, settings.agentHeight), 2.f * r);
    }
    // Shared by the public queries, AddAgent and RequestMove. When it returns false, `point` and
    // `ref` are left as they were.
    bool Nearest(const Vec3& p, const Vec3& e, int flags, Vec3& point, std::uint32_t& ref) const {
        float out[4];
        if (!brawl_nav_nearest(id, &p.x, &e.x, flags, out)) return false;
        point = Vec3(out[0], out[1], out[2]);
        std::uint32_t r;
        static_assert(sizeof r == sizeof out[3]);
        // The reference is an integer stored in a float's bits. Converting the value instead of
        // copying the bits would give a different number.
        __builtin_memcpy(&r, &out[3], sizeof r);
        ref = r;
        return true;
    }
    // Fetches the agent's whole state and tells whether the slot is in use, so the callers need no
    // second call to read its fields.
    bool Agent(int agent, AgentData& a) const {
        if (agent < 0) return false;
        brawl_nav_agent(id, agent, a.v);
        return a.active();
    }
};

NavRuntime::NavRuntime() : impl(std::make_unique<Impl>()) {}
NavRuntime::~NavRuntime() = default;

// The build itself runs behind the bridge. Only the input check and the area bytes are prepared
// here, and the navmesh stays there, known by its id.
std::unique_ptr<NavRuntime> NavRuntime::Create(const NavGeometry& geometry, const NavMeshSettings& s,
                                               std::string& error) {
    error = NavBuildInputError(geometry, s);
    if (!error.empty()) return nullptr;
    const int triangleCount = geometry.TriangleCount();
    const int vertexCount = int(geometry.vertices.size());
    std::vector<unsigned char> areas = RecastAreas(geometry);
    // The names are lost in the array, so this order is part of the agreement with the bridge; a
    // new setting must be added on both sides.
    const float settings[14] = {s.agentRadius,
                                s.agentHeight,
                                s.agentMaxClimb,
                                s.agentMaxSlope,
                                s.cellSize,
                                s.cellHeight,
                                s.regionMinSize,
                                s.regionMergeSize,
                                s.edgeMaxLength,
                                s.edgeMaxError,
                                s.detailSampleDistance,
                                s.detailSampleMaxError,
                                float(s.maxAgents),
                                0.f};
    // Starts zeroed, so it is a valid empty string if no reason is written.
    char err[256] = {};
    const int id = brawl_nav_create(&geometry.vertices[0].x, vertexCount, geometry.indices.data(),
                                    triangleCount, areas.data(), settings, err, int(sizeof err));
    if (!id) {
        error = err;
        return nullptr;
    }
    std::unique_ptr<NavRuntime> rt(new NavRuntime());
    // From here on Impl's destructor releases the navmesh, whichever way `rt` goes away.
    rt->impl->id = id;
    rt->impl->settings = s;
    rt->impl->polygons = brawl_nav_polygons(id);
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
    Vec3 hit;
    std::uint32_t ref;
    // A flag value of 0 is passed where the desktop uses its filter for all areas.
    if (!impl->Nearest(point, halfExtents, 0, hit, ref)) return std::nullopt;
    return hit;
}

std::optional<Vec3> NavRuntime::Sample(const Vec3& point, float maxDistance, int areaMask) const {
    // Area i is bit i, so AllAreas (-1) becomes 0xffff.
    const int flags = int(unsigned(areaMask) & 0xffffu);
    // An empty mask has to end here: the bridge gets 0 from the calls that want any area, so it
    // could not tell them apart. The negated comparison also refuses NaN.
    if (!(maxDistance > 0) || flags == 0 || !Finite(point)) return std::nullopt;
    // Keeps the box finite for an infinite distance.
    const float reach = std::min(maxDistance, 1e6f);
    Vec3 hit;
    std::uint32_t ref;
    if (!impl->Nearest(point, Vec3(reach), flags, hit, ref)) return std::nullopt;
    // The query searches a box; the answer must also lie within the sphere.
    if (glm::length(hit - point) > maxDistance) return std::nullopt;
    return hit;
}

int NavRuntime::AddAgent(const Vec3& position, const NavAgentParams& params) {
    if (!Finite(position)) return -1;
    Vec3 nearest;
    std::uint32_t ref;
    // The agent starts at the snapped point, not at `position`; without mesh in the box there is
    // no agent.
    if (!impl->Nearest(position, impl->AgentExtents(params), 0, nearest, ref)) return -1;
    const Params p = ParamsOf(params);
    return brawl_nav_add_agent(impl->id, &nearest.x, p.f, p.flags, p.avoidance);
}

void NavRuntime::RemoveAgent(int agent) {
    AgentData a;
    if (impl->Agent(agent, a)) brawl_nav_remove_agent(impl->id, agent);
}

void NavRuntime::SetAgentParams(int agent, const NavAgentParams& params) {
    AgentData a;
    if (!impl->Agent(agent, a)) return;
    const Params p = ParamsOf(params);
    brawl_nav_set_params(impl->id, agent, p.f, p.flags, p.avoidance);
}

bool NavRuntime::RequestMove(int agent, const Vec3& target) {
    AgentData a;
    if (!impl->Agent(agent, a) || !Finite(target)) return false;
    // Destinations off the mesh snap to the nearest mesh point within a few metres.
    const float reach = std::max(2.f, 4.f * a.v[14]);
    Vec3 nearest;
    std::uint32_t ref;
    if (!impl->Nearest(target, Vec3(reach, std::max(2.f, a.v[15]), reach), 0, nearest, ref)) return false;
    // The reference and the point come from the same search and belong together, as the point must
    // lie on that polygon.
    return brawl_nav_request_move(impl->id, agent, ref, &nearest.x) != 0;
}

void NavRuntime::Stop(int agent) {
    AgentData a;
    if (impl->Agent(agent, a)) brawl_nav_stop(impl->id, agent);
}

void NavRuntime::Halt(int agent) {
    AgentData a;
    if (impl->Agent(agent, a)) brawl_nav_halt(impl->id, agent);
}

NavAgentState NavRuntime::AgentState(int agent) const {
    NavAgentState st;
    AgentData a;
    if (!impl->Agent(agent, a)) return st;
    st.position = a.At(2);
    st.velocity = a.At(5);
    st.desiredVelocity = a.At(8);
    // The state travels as a float; such small whole numbers convert back exactly.
    switch (int(a.v[1])) {
    case None:
    case Velocity:
        st.path = NavPathState::None;
        break;
    case Failed:
        st.path = NavPathState::Failed;
        break;
    case Valid:
        // The bindings do not show whether the path is partial; it counts as complete.
        st.path = NavPathState::Complete;
        break;
    // Requesting and both waiting states: the path is not there yet.
    default:
        st.path = NavPathState::Pending;
        break;
    }
    if (st.path == NavPathState::Complete) {
        const int corners = int(a.v[16]);
        const bool endVisible = a.v[17] != 0;
        // The path's end: the last corner when it is visible, otherwise the requested point.
        st.pathEnd = endVisible ? a.At(18 + 3 * (corners - 1)) : a.At(11);
        // Sums the legs through the visible corners, as on the desktop. Corner i starts at 18 + 3
        // * i, so the third of three is at 24.
        float d = 0;
        Vec3 from = st.position;
        for (int i = 0; i < corners; ++i) {
            const Vec3 c = a.At(18 + 3 * i);
            d += glm::length(c - from);
            from = c;
        }
        // The hidden rest counts as one straight line to the requested point, so the result can be
        // shorter than the real way.
        if (!endVisible) d += glm::length(st.pathEnd - from);
        st.remainingDistance = d;
    }
    return st;
}

void NavRuntime::Update(float dt) {
    // Skips paused frames, and NaN as well, before crossing to the bridge.
    if (!(dt > 0)) return;
    brawl_nav_update(impl->id, dt);
}

} // namespace engine
