#pragma once
// A stand-alone controller for a capsule-bodied character with a legs animator and a body animator:
// keys and the "Player" joystick in every physics step; a hard enough knock makes it fall for good.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class CapsuleCollider;
class RigidBody;
struct Collision;
} // namespace engine

class PlayerController : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerController)
public:
    float fallVelocity = 0; ///< relative collision speed from which the character falls
    float moveVelocity = 0; ///< walking speed
    float jumpForce = 5;
    engine::Ref<engine::Animator> footMotion;      ///< legs; bool "Walking"
    engine::Ref<engine::Animator> characterMotion; ///< body; bool "Attacking"
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    engine::Ref<engine::RigidBody> body;
    bool isFallen = false;
    static constexpr const char* WALK = "Walking";

    template <class V>
    void Fields(V& v) {
        v("fallVelocity", fallVelocity);
        v("moveVelocity", moveVelocity);
        v("jumpForce", jumpForce);
        v("footMotion", footMotion);
        v("characterMotion", characterMotion);
    }

    void Jump();

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    long keysReadInFrame = -1; ///< key presses count once per frame, however many physics steps it has
};
