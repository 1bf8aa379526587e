/*
 * Drives PlayerController with scripted keys, a scripted stick and hand-made collisions, then
 * reads the outcome from the body's velocity, the legs' walk flag and the torso animator. Every
 * test starts from the same upright character, built and run for two frames by the fixture. Stick
 * and key input goes into the bot and takes effect only when a frame runs, whereas knocks and the
 * last jump are direct calls that bypass the input path.
 */
#include "game/control/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A camera looking along +Z, and a weightless capsule character with a legs and a body animator.
// Frames of one physics step each (0.02 s).
class PlayerControllerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        Object* cam = Object::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        Object* character = Object::Create("Character");
        character->transform().SetPosition({0, 5, 0});
        capsule = character->AddComponent<CapsuleCollider>();
        body = character->AddComponent<RigidBody>();
        // With gravity on, each physics step would add downward speed, and the velocity checks,
        // which allow an error of only 0.001, could no longer show what the controller alone
        // wrote.
        body->SetUseGravity(false);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        legs = Animated(character, "Legs");
        torso = Animated(character, "Torso");
        controller = character->AddComponent<PlayerController>();
        controller->moveVelocity = 3;
        controller->fallVelocity = 4;
        controller->footMotion = legs;
        controller->characterMotion = torso;
        Frames(2);
    }
    // The stick values are cleared through the class and not through a member of the fixture, so a
    // deflection left here would still be held when the next test starts.
    void TearDown() override { Joystick::Clear(); }
    static Animator* Animated(Object* parent, const char* name) {
        auto* a = Object::Create(name, parent)->AddComponent<Animator>();
        a->controller = "animation/Humanoid.controller.json";
        return a;
    }
    void Frames(int n, float dt = 0.02f) { Step(n, dt); }
    bool Walking() { return legs->GetBool(PlayerController::WALK); }

    ScriptedInput bot;
    CapsuleCollider* capsule = nullptr;
    RigidBody* body = nullptr;
    Animator* legs = nullptr;
    Animator* torso = nullptr;
    PlayerController* controller = nullptr;
};

} // namespace

TEST_F(PlayerControllerTest, TheWalkKeyWithTheStickCentredEndsTheStepNotWalking) {
    bot.PressKey(KeyCode::W);
    Frames(2); // the key is seen by the physics step of the frame after it arrives
    EXPECT_FALSE(Walking());
}

TEST_F(PlayerControllerTest, SteeringTurnsWithARollOfMinus90AndSetsTheWholeVelocityUntilReleased) {
    // The upward 2 has to vanish: the expected velocity is (3, 0, 0), moveVelocity along world +X,
    // so steering overwrites the vertical part as well.
    body->SetVelocity({0, 2, 0});
    bot.SetJoystick("Player", {1, 0}); // camera right: world +X
    Frames(1);
    EXPECT_TRUE(Walking());
    EXPECT_FALSE(torso->enabled());
    const Vec3 euler = controller->transform().eulerAngles();
    EXPECT_NEAR(euler.y, 90.f, 0.01f);
    EXPECT_NEAR(euler.z, 270.f, 0.01f); // -90
    EXPECT_NEAR(glm::length(body->velocity() - Vec3(3, 0, 0)), 0.f, 1e-3f);

    bot.SetJoystick("Player", {0.05f, 0.05f}); // squared length 0.005: centred
    Frames(1);
    EXPECT_FALSE(Walking());
    EXPECT_TRUE(torso->enabled());
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
}

TEST_F(PlayerControllerTest, TheAttackKeySetsAttacking) {
    bot.PressKey(KeyCode::I);
    Frames(2);
    EXPECT_TRUE(torso->GetBool("Attacking"));
}

TEST_F(PlayerControllerTest, AJumpKeyGivesOneImpulseAlsoInAFrameOfSeveralPhysicsSteps) {
    bot.TapKey(KeyCode::Space);
    Frames(1);
    Frames(1, 0.06f); // three physics steps
    // An impulse J changes the speed by J / mass, so a second jump from one of the other steps in
    // the long frame would show up as twice this value.
    EXPECT_NEAR(body->velocity().y, controller->jumpForce / body->mass(), 1e-3f);
}

TEST_F(PlayerControllerTest, AKnockAtFallVelocityFellsTheCharacterForGood) {
    Collision knock;
    knock.relativeVelocity = {0, 0, 3.99f};
    controller->OnCollisionEnter(knock);
    EXPECT_FALSE(controller->isFallen);
    // The limit is inclusive: 3.99 leaves the character standing, while exactly fallVelocity, 4,
    // fells it.
    knock.relativeVelocity = {0, 0, 4};
    controller->OnCollisionEnter(knock);
    EXPECT_TRUE(controller->isFallen);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    EXPECT_FALSE(Walking());

    // Starting from rest, any speed seen after the stick, the walk key and the jump key must have
    // come from a controller that still reacts.
    body->SetVelocity({0, 0, 0});
    bot.SetJoystick("Player", {1, 0});
    bot.PressKey(KeyCode::W);
    bot.PressKey(KeyCode::Space);
    Frames(3);
    EXPECT_FALSE(Walking());
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
    // The direct call has to respect the fall too, not only the key that leads to it.
    controller->Jump();
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
}
