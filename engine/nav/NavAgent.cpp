/*
 * Links a component to one agent slot in the navmesh crowd. Public calls go through Sync, which
 * joins the crowd on demand, and then talk to the runtime. Around a crowd step, BeforeStep passes
 * on changed parameters, outside moves and stopping, and AfterStep copies the result to the
 * transform. A slot number means something only together with joinedGeneration, and written is
 * what tells the agent's own moves from those of others.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavModule.h"

#include <cmath>

namespace engine {

ENGINE_DEFINE_COMPONENT(NavAgent)

namespace {
constexpr float kSameTarget = 1e-3f;   // destinations closer than this to the last one keep the path
constexpr float kMovedAway = 1e-3f;    // the object was moved by something else
constexpr float kResumeMargin = 0.05f; // pushed this far beyond the stopping distance: walk again

float Flat(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
} // namespace

NavAgentParams NavAgent::Params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.avoidance = obstacleAvoidance;
    return p;
}

// Tries to join once per navmesh generation and remembers a failure, so repeated queries near no
// navmesh stay cheap. A new generation, a Warp or a re-enable gives another chance.
int NavAgent::Sync() const {
    if (!isActiveAndEnabled()) return -1;
    NavModule& m = NavModule::Current();
    NavRuntime* nav = m.Runtime();
    if (!nav) return slot = -1;
    if (joinedGeneration != m.Generation()) { // a new navmesh: the old slot is gone
        slot = -1;
        joinTried = false;
    }
    if (slot >= 0 || joinTried) return slot;
    joinTried = true;
    joinedGeneration = m.Generation();
    const Vec3 at = transform().position();
    slot = nav->AddAgent(at - Vec3(0, baseOffset, 0), Params());
    sent = Params();
    // The object's own position, not the crowd's, so that BeforeStep does not take the join for an
    // outside move.
    written = at;
    halted = false;
    // moving survives a navmesh rebuild, so the walk is requested again in the new crowd; if that
    // is refused, the destination is dropped.
    if (slot >= 0 && moving && !nav->RequestMove(slot, requested)) moving = false;
    return slot;
}

// Avoids Sync, which could join the crowd just to leave it.
void NavAgent::Leave() {
    NavModule& m = NavModule::Current();
    // After a rebuild the old slot number could belong to another agent, so it is removed only
    // from the generation that issued it.
    if (slot >= 0 && joinedGeneration == m.Generation())
        if (NavRuntime* nav = m.Built()) nav->RemoveAgent(slot);
    slot = -1;
    joinTried = false;
    moving = false;
    halted = false;
}

// Only registers and resets; the crowd is joined at the first Sync.
void NavAgent::OnEnable() {
    NavModule::Current().AddAgent(*this);
    registered = true;
    slot = -1;
    joinTried = false;
    moving = false;
}

void NavAgent::OnDisable() {
    Leave();
    if (registered) NavModule::Current().RemoveAgent(*this);
    registered = false;
}

// The target is compared with the last one sent, not the last one given, so slow drift adds up: at
// 0.0004 per call, the third call is 0.0012 away and asks for a new path.
bool NavAgent::SetDestination(const Vec3& target) {
    destination_ = target;
    const int s = Sync();
    // The target is not queued: the caller must ask again once the agent is on a navmesh.
    if (s < 0) return false;
    // Games set the destination every frame; only a real change asks the crowd for a new path.
    if (moving && glm::length(target - requested) <= kSameTarget) return true;
    // A refusal returns before any walking state changes, so the earlier path goes on.
    if (!NavModule::Current().Runtime()->RequestMove(s, target)) return false;
    requested = target;
    moving = true;
    halted = false;
    return true;
}

void NavAgent::ResetPath() {
    if (Sync() >= 0) NavModule::Current().Runtime()->Halt(slot);
    moving = false;
    halted = false;
}

bool NavAgent::Warp(const Vec3& position) {
    if (!isActiveAndEnabled()) return false;
    NavModule& m = NavModule::Current();
    // Brings slot up to the current generation first, so that the removal below cannot hit a stale
    // number.
    Sync();
    NavRuntime* nav = m.Runtime();
    if (!nav) return false;
    if (slot >= 0) nav->RemoveAgent(slot);
    moving = false;
    halted = false;
    // Recorded by hand so that the next Sync does not join a second time or retry a failed
    // placement.
    joinTried = true;
    joinedGeneration = m.Generation();
    slot = nav->AddAgent(position - Vec3(0, baseOffset, 0), Params());
    sent = Params();
    if (slot < 0) return false;
    // Read back from the crowd, which may have placed the agent somewhere other than the point
    // asked for.
    written = nav->AgentState(slot).position + Vec3(0, baseOffset, 0);
    if (updatePosition) transform().SetPosition(written);
    return true;
}

bool NavAgent::isOnNavMesh() const {
    return Sync() >= 0;
}

bool NavAgent::hasPath() const {
    if (Sync() < 0 || !moving) return false;
    // The crowd was told to halt, so its path state no longer describes the destination; the
    // agent's own flag answers.
    if (halted) return true;
    const NavPathState p = NavModule::Current().Runtime()->AgentState(slot).path;
    return p == NavPathState::Complete || p == NavPathState::Partial;
}

bool NavAgent::pathPending() const {
    return Sync() >= 0 && moving && !halted &&
           NavModule::Current().Runtime()->AgentState(slot).path == NavPathState::Pending;
}

NavPathState NavAgent::pathStatus() const {
    if (Sync() < 0 || !moving) return NavPathState::None;
    if (halted) return NavPathState::Complete;
    return NavModule::Current().Runtime()->AgentState(slot).path;
}

float NavAgent::remainingDistance() const {
    if (Sync() < 0 || !moving) return 0.f;
    const NavAgentState st = NavModule::Current().Runtime()->AgentState(slot);
    // While halted this is the straight line to the target, as no path is being walked.
    if (halted) return glm::length(st.position - requested);
    return st.remainingDistance;
}

Vec3 NavAgent::velocity() const {
    return Sync() >= 0 ? NavModule::Current().Runtime()->AgentState(slot).velocity : Vec3(0.f);
}

Vec3 NavAgent::desiredVelocity() const {
    return Sync() >= 0 ? NavModule::Current().Runtime()->AgentState(slot).desiredVelocity : Vec3(0.f);
}

// Expects a valid slot. Handles an outside move before stopping, because rejoining replaces the
// slot the later checks would read.
void NavAgent::BeforeStep(NavRuntime& nav) {
    const NavAgentParams p = Params();
    if (p.radius != sent.radius || p.height != sent.height || p.speed != sent.speed ||
        p.acceleration != sent.acceleration || p.avoidance != sent.avoidance) {
        nav.SetAgentParams(slot, p);
        sent = p;
    }
    // Something else moved the object (a teleport, a respawn): continue from where it is now.
    if (updatePosition && glm::length(transform().position() - written) > kMovedAway) {
        const bool wasMoving = moving;
        const Vec3 target = requested;
        nav.RemoveAgent(slot);
        moving = halted = false;
        written = transform().position();
        slot = nav.AddAgent(written - Vec3(0, baseOffset, 0), p);
        // No place in the crowd here: the destination is forgotten, and joinTried, still set,
        // keeps Sync from retrying in this generation.
        if (slot < 0) return;
        if (wasMoving && nav.RequestMove(slot, target)) moving = true;
        return;
    }
    // With no stopping distance the crowd alone brings the agent to rest, and halted stays false.
    if (!moving || !(stoppingDistance > 0)) return;
    const NavAgentState st = nav.AgentState(slot);
    // Stopping measures along the path, resuming in a straight line with a margin. For a stopping
    // distance of 2 the agent halts at 2 and walks again beyond 2.05, so small pushes do not make
    // it flicker between the two.
    if (!halted && (st.path == NavPathState::Complete || st.path == NavPathState::Partial) &&
        st.remainingDistance <= stoppingDistance) {
        nav.Halt(slot);
        halted = true;
    } else if (halted && glm::length(st.position - requested) > stoppingDistance + kResumeMargin) {
        if (nav.RequestMove(slot, requested))
            halted = false;
        else
            moving = halted = false;
    }
}

void NavAgent::AfterStep(NavRuntime& nav, float dt) {
    const NavAgentState st = nav.AgentState(slot);
    Transform& t = transform();
    if (updatePosition) {
        const Vec3 p = st.position + Vec3(0, baseOffset, 0);
        // An agent at rest leaves the transform untouched.
        if (p != written) {
            t.SetPosition(p);
            // Reading the position back keeps rounding inside the transform from looking like an
            // outside move in the next BeforeStep.
            written = t.position();
        }
    }
    // Below 0.05 m/s on the ground plane the direction is mostly noise, so the heading is kept.
    if (updateRotation && Flat(st.velocity) > 0.05f) {
        const Quat current = t.rotation();
        const Quat target = math::LookRotation(Vec3(st.velocity.x, 0, st.velocity.z));
        const float angle = math::Angle(current, target);
        const float step = angularSpeed * dt;
        // At 120 degrees per second and a dt of 1/60 the step is 2 degrees: a 90 degree turn
        // blends by 2/90, and a turn of 2 degrees or less lands on the target.
        if (angle > 1e-3f) t.SetRotation(step >= angle ? target : math::Slerp(current, target, step / angle));
    }
}

} // namespace engine
