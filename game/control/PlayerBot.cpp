#include "game/control/PlayerBot.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/control/InputManager.h"
#include "game/control/Player.h"
#include "game/fighters/Interactive.h"
#include "game/match/GameManager.h"

ENGINE_DEFINE_COMPONENT(PlayerBot)

using namespace engine;

PlayerBot::PlayerBot() : input_(std::make_unique<ScriptedInput>()) {}
PlayerBot::~PlayerBot() = default;

Vec2 PlayerBot::StickFor(const Vec3& dir, const Vec3& right, const Vec3& up) {
    // Player moves along normalize(flat(x * right + y * up)); solve the 2x2 system in the ground
    // plane for (x, y), then scale to a full deflection.
    const Vec2 r(right.x, right.z), u(up.x, up.z), d(dir.x, dir.z);
    const float det = r.x * u.y - r.y * u.x;
    if (std::abs(det) < 1e-6f || glm::length(d) < 1e-6f) return {0, 0};
    Vec2 s((d.x * u.y - d.y * u.x) / det, (r.x * d.y - r.y * d.x) / det);
    const float len = glm::length(s);
    return len > 1e-6f ? s / len : Vec2(0);
}

Interactive* PlayerBot::PickTarget(const Vec3& from) const {
    if (!GameManager::instance) return nullptr;
    Interactive* me = Player::instance ? Player::instance->GetComponent<Interactive>() : nullptr;
    Interactive* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (auto& f : GameManager::instance->fighters) {
        Interactive* i = f.get();
        if (!i || i == me || i->interactiveState != Interactive::InteractiveState::Default) continue;
        const Vec3 p = i->transform().position();
        Vec3 d = p - from;
        d.y = 0;
        // Near ones first, and of those the ones far out from the middle: one hit can throw them off.
        const float cost = glm::length(d) - edgePreference * glm::length(Vec3(p.x, 0, p.z));
        if (cost < bestD) {
            bestD = cost;
            best = i;
        }
    }
    return best;
}

namespace {
constexpr float kProbeDepth = 3.f; // how far below a probe's start the floor is looked for

bool IsFloor(const Collider* below) {
    return below && below->object().CompareTag("Ground");
}
} // namespace

Vec3 PlayerBot::ProbePoint(const Vec3& from, const Vec3& dir) const {
    return from + dir * edgeLookAhead + Vec3(0, 0.5f, 0);
}

bool PlayerBot::FloorAhead(const Vec3& from, const Vec3& dir) const {
    return IsFloor(Physics::RaycastCollider(ProbePoint(from, dir), Vec3(0, -1, 0), kProbeDepth, 1u));
}

bool PlayerBot::GapBetween(const Vec3& from, const Vec3& to) const {
    Vec3 d = to - from;
    d.y = 0;
    const float length = glm::length(d);
    constexpr float kStep = 0.5f;
    for (float s = kStep; s < length - kStep; s += kStep) {
        const Collider* below = Physics::RaycastCollider(from + d * (s / length) + Vec3(0, 0.5f, 0),
                                                         Vec3(0, -1, 0), kProbeDepth, 1u);
        if (!IsFloor(below)) return true;
    }
    return false;
}

Vec3 PlayerBot::SafeDirection(const Vec3& from) const {
    // Eight probes around the fighter, cast together: the floor missing on a side pushes the way
    // out the other way.
    std::array<Vec3, 8> sides, probes;
    for (size_t i = 0; i < sides.size(); ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        sides[i] = Vec3(std::sin(a), 0, std::cos(a));
        probes[i] = ProbePoint(from, sides[i] * (edgeMargin / edgeLookAhead));
    }
    std::array<Collider*, 8> below;
    Physics::RaycastColliders(probes, Vec3(0, -1, 0), kProbeDepth, below, 1u);
    Vec3 away(0);
    for (size_t i = 0; i < sides.size(); ++i)
        if (!IsFloor(below[i])) away -= sides[i];
    return math::Normalized(away);
}

void PlayerBot::PressAction() {
    // The first input manager with an action button; remembered, so that a press does not look
    // through the scene (nor allocate) while that one stays.
    if (InputManager* im = pressed_.get(); im && im->actionBtn) {
        im->actionBtn->Press();
        return;
    }
    for (InputManager* im : World::current().FindObjectsOfType<InputManager>()) {
        if (im->actionBtn) {
            pressed_ = im;
            im->actionBtn->Press();
            return;
        }
    }
    InputManager::onPlayerAction.Invoke();
}

void PlayerBot::Update() {
    Player* player = Player::instance.get();
    Interactive* me = player ? player->GetComponent<Interactive>() : nullptr;
    if (!player || !me || !player->enabled() ||
        me->interactiveState != Interactive::InteractiveState::Default) {
        input_->SetJoystick(InputManager::defaultControlAxis, Vec2(0));
        return;
    }
    const Vec3 pos = player->transform().position();
    const double now = Time::time();
    if (startTime_ < 0) startTime_ = now;
    Vec3 dir(0);
    Vec3 safe = SafeDirection(pos);
    Interactive* target = PickTarget(pos);
    if (target && glm::length(safe) > 0) {
        // Near an edge, a target that stands further out and close by is still worth the swing:
        // the hit throws it off and the bot stays on the inside.
        Vec3 tp = target->transform().position();
        Vec3 toTarget(tp.x - pos.x, 0, tp.z - pos.z);
        if (glm::length(toTarget) < attackReach * 1.6f && glm::dot(math::Normalized(toTarget), safe) < -0.3f)
            safe = Vec3(0);
    }
    if (glm::length(safe) > 0) {
        // Too close to an edge: step back onto the floor before anything else.
        dir = safe;
    } else if (now < retreatUntil_) {
        dir = retreatDir_;
    } else if (now < wanderUntil_) {
        dir = wanderDir_;
    } else if (target) {
        const Vec3 tp = target->transform().position();
        Vec3 toTarget = tp - pos;
        toTarget.y = 0;
        const float dist = glm::length(toTarget);
        // A hit throws the victim along the attacker's facing: come at the target from the arena's
        // middle, so that it flies towards the edge.
        Vec3 outward(tp.x, 0, tp.z);
        outward = glm::length(outward) > 0.5f ? math::Normalized(outward) : math::Normalized(toTarget);
        Vec3 toBehind = (tp - outward * 0.8f) - pos;
        toBehind.y = 0;
        const bool lined = dist > 0 && glm::dot(toTarget / dist, outward) > 0.5f;
        // A long match is usually one last enemy that the circling keeps away from: go straight in.
        const bool longMatch = now - startTime_ > longMatchSeconds;
        dir = (lined || dist > 4.f || longMatch) ? toTarget : toBehind;
        if (longMatch && dist > attackReach && GapBetween(pos, tp)) {
            // A pit or a gap lies between: going straight in ends at its edge for ever. Go round it,
            // across the line to the target, keeping to one side until the way is clear.
            if (detourSide_ == 0) detourSide_ = Random::Range(0, 2) == 0 ? 1.f : -1.f;
            dir = glm::cross(Vec3(0, 1, 0), toTarget) * detourSide_;
        } else {
            detourSide_ = 0;
        }
        if (dist < attackReach && now >= nextAttack_) {
            nextAttack_ = now + attackInterval;
            dir = toTarget; // face the target for the swing
            PressAction();
            // Hit and run: back off towards the middle for a moment.
            retreatUntil_ = now + 0.6;
            retreatDir_ = math::Normalized(-toTarget);
        }
        // Now and then a person hesitates and drifts: it keeps matches from being decided by
        // the same opening every time.
        if (Random::Range(0, 240) == 0) {
            wanderUntil_ = now + Random::Range(0.2f, 0.6f);
            wanderDir_ = math::Normalized(Vec3(Random::Range(-1.f, 1.f), 0, Random::Range(-1.f, 1.f)));
        }
    }
    dir = math::Normalized(dir);
    if (glm::length(dir) > 0 && !FloorAhead(pos, dir)) {
        // The floor ends that way: turn to the nearest heading that still has floor.
        wanderUntil_ = 0;
        const Vec3 wanted = dir;
        dir = Vec3(0);
        for (float turn : {45.f, -45.f, 90.f, -90.f, 135.f, -135.f, 180.f}) {
            const Vec3 d = math::AngleAxis(turn, Vec3(0, 1, 0)) * wanted;
            if (FloorAhead(pos, d)) {
                dir = d;
                break;
            }
        }
    }
    Vec2 stick(0);
    if (glm::length(dir) > 0) {
        if (Camera* cam = Camera::main())
            stick = StickFor(dir, cam->transform().right(), cam->transform().up());
        else
            stick = Vec2(dir.x, dir.z);
    }
    input_->SetJoystick(InputManager::defaultControlAxis, stick);
}
