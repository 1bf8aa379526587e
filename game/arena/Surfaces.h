#pragma once
// Deadly surfaces below or beside the floor. When a fighter's root body lands on one, it leaves a
// copy of GameConfig's splash at the first contact point (removed 2 s of game time later), plays
// its sound and switches off the fighter's root collider, so the fighter drops through (onto the
// kill zone below, where the ground probe kills it). Ragdoll limbs and props are ignored: only a
// fighter's root body counts (its own object, or its hips while it is down and they lead the fall).
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "game/arena/Splash.h"
#include "vesk/audio/AudioList.h"

namespace engine {
struct Collision;
class Object;
} // namespace engine

/// What both surfaces do on a contact, with their own sound. Returns the splash (null without one).
engine::Object* LandOnSurface(const engine::Collision& collision, Vesk::AudioList sound, Splash::Look look);

/// Seconds of game time a surface's splash stays.
inline constexpr float kSplashSeconds = 2;

class WaterSurface : public engine::Behaviour {
    ENGINE_COMPONENT(WaterSurface)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    template <class V>
    void Fields(V&) {}
};

class MetalSurface : public engine::Behaviour {
    ENGINE_COMPONENT(MetalSurface)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    template <class V>
    void Fields(V&) {}
};

/// Removes its object after `seconds` of game time, whatever happens to whoever made it.
class TimedDestroy : public engine::Behaviour {
    ENGINE_COMPONENT(TimedDestroy)
public:
    float seconds = 0;
    void Update() override;
    template <class V>
    void Fields(V& v) {
        v("seconds", seconds);
    }

private:
    float age_ = 0;
};
