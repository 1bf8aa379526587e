#include "game/arena/Surfaces.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/Character.h"
#include "game/fighters/Interactive.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchEvents.h"
#include "vesk/audio/Audio.h"

ENGINE_DEFINE_COMPONENT(WaterSurface)
ENGINE_DEFINE_COMPONENT(MetalSurface)
ENGINE_DEFINE_COMPONENT(TimedDestroy)

namespace {

// The fighter whose root body `o` is: the object carrying the Interactive, or, while the fighter
// is down, its hips, which the knock-down takes out of the fighter's hierarchy so that they lead
// the thrown body. Every other ragdoll body (a limb) belongs to no fighter here.
Interactive* FighterOfRootBody(engine::Object& o) {
    if (Interactive* it = o.GetComponent<Interactive>()) return it;
    auto* body = o.GetComponent<engine::RigidBody>();
    if (!body || o.parent()) return nullptr;
    for (Interactive* it : engine::World::current().FindObjectsOfType<Interactive>()) {
        if (it->interactiveState == Interactive::InteractiveState::Default) continue;
        Character* ch = it->character();
        if (ch && !ch->rigidbodies().empty() && ch->rigidbodies().front().get() == body) return it;
    }
    return nullptr;
}

} // namespace

engine::Object* LandOnSurface(const engine::Collision& collision, Vesk::AudioList sound, Splash::Look look) {
    engine::Object* other = collision.gameObject;
    Interactive* fighter = other ? FighterOfRootBody(*other) : nullptr;
    if (!fighter) return nullptr;
    engine::Object* splash = nullptr;
    GameConfig* cfg = GameConfig::instance();
    if (cfg && cfg->data.waterSplash) {
        const engine::Vec3 at =
            collision.contacts.empty() ? other->transform().position() : collision.contacts.front().point;
        splash = engine::Object::Instantiate(*cfg->data.waterSplash, at, engine::Quat(1, 0, 0, 0));
        splash->AddComponent<TimedDestroy>()->seconds = kSplashSeconds;
        if (auto* effect = splash->GetComponent<Splash>()) effect->look = look;
    }
    Vesk::Audio::Play(sound);
    // The root collider: the first collider on the colliding object; the fighter's own object
    // carries none, its root body's capsule hangs on the rig.
    engine::Collider* root = other->GetComponent<engine::Collider>();
    if (!root && other == &fighter->object()) root = fighter->col();
    if (root) root->SetEnabled(false);
    MatchEvents::Counts().splashes += 1;
    return splash;
}

void WaterSurface::OnCollisionEnter(const engine::Collision& collision) {
    LandOnSurface(collision, Vesk::AudioList::Water, Splash::Look::Water);
}

void MetalSurface::OnCollisionEnter(const engine::Collision& collision) {
    LandOnSurface(collision, Vesk::AudioList::Death, Splash::Look::Metal);
}

void TimedDestroy::Update() {
    age_ += engine::Time::deltaTime();
    if (age_ >= seconds) engine::Object::Destroy(&object());
}
