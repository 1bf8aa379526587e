// The parameter rules of the fighter's animation driver, on the humanoid's real animator.
#include "game/fighters/AnimationController.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/fighters/Interactive.h"
#include "support/WorldFixture.h"

using namespace engine;
using Move = AnimationController::MovementState;
using Act = AnimationController::InteractableState;

namespace {

// A fighter root that carries the driver, with the animated character as its child. No test here
// steps the world, so every request has to show its effect on the parameters and states at once.
class AnimationControllerTest : public testing_support::WorldTest {
protected:
    AnimationControllerTest() {
        Object* root = Object::Create("Fighter");
        root->AddComponent<Interactive>();
        controller = root->AddComponent<AnimationController>();
        Object* character = Object::Create("Character", root);
        animator = character->AddComponent<Animator>();
        animator->controller = "animation/Humanoid.controller.json";
    }
    // Groups the three flags so that one comparison also catches a flag that should have stayed
    // untouched. In the checks the braces need the extra parentheses, since the commas would
    // otherwise split the macro's arguments.
    struct Params {
        bool walking, beingHit, attacking;
        bool operator==(const Params&) const = default;
    };
    Params Read() const {
        return {animator->GetBool("Walking"), animator->GetBool("BeingHit"), animator->GetBool("Attacking")};
    }
    AnimationController* controller;
    Animator* animator;
};

} // namespace

TEST_F(AnimationControllerTest, MovementRequestsWriteOnlyWhatTheCurrentStateAllows) {
    ASSERT_NE(controller->animator(), nullptr);
    // Idle right after creation writes nothing: a BeingHit set behind the driver's back stays.
    animator->SetBool("BeingHit", true);
    // The driver is already idle, so the request must not touch the parameters; the same request
    // after Walk, further down, clears both flags.
    controller->ChangeMovementAnimation(Move::Idle);
    EXPECT_EQ(Read(), (Params{false, true, false}));
    EXPECT_EQ(controller->movementState, Move::Idle);
    // Undone by hand because the driver left it set, so the walk check starts with all three flags
    // false.
    animator->SetBool("BeingHit", false);

    controller->ChangeMovementAnimation(Move::Walk);
    EXPECT_EQ(Read(), (Params{true, false, false}));
    EXPECT_EQ(controller->movementState, Move::Walk);

    controller->ChangeMovementAnimation(Move::BeingAttack); // sets BeingHit, keeps the state
    EXPECT_EQ(Read(), (Params{true, true, false}));
    EXPECT_EQ(controller->movementState, Move::Walk);

    controller->ChangeMovementAnimation(Move::Idle); // walking then idle clears both
    EXPECT_EQ(Read(), (Params{false, false, false}));
    EXPECT_EQ(controller->movementState, Move::Idle);

    controller->ChangeMovementAnimation(static_cast<Move>(7)); // unknown: nothing
    EXPECT_EQ(controller->movementState, Move::Idle);
}

TEST_F(AnimationControllerTest, AttackRequestsDrawAComboEachTimeAndTheEndClearsAttackingAndBeingHit) {
    bool seen[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        // The driver stays in the Attack state between the rounds, so a repeated request must be
        // honoured and draw again, not be dropped as no change.
        controller->ChangeInteractiveAnimation(Act::Attack);
        EXPECT_TRUE(animator->GetBool("Attacking"));
        const int id = animator->GetInteger("AttackId");
        // This has to stop the test, because the id is used as an index into an array of two on
        // the next line.
        ASSERT_TRUE(id == 0 || id == 1) << id;
        seen[id] = true;
    }
    // If both ids are equally likely, 40 draws miss one of them about twice in 10^12 runs.
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_EQ(controller->interactiveState, Act::Attack);

    // Puts the state back to Default, so the callback below runs with no attack in progress.
    controller->ChangeInteractiveAnimation(Act::Default);
    controller->ChangeMovementAnimation(Move::BeingAttack);
    // The end callback clears both even when no attack is running.
    controller->AttackCompleteCallback();
    EXPECT_EQ(Read(), (Params{false, false, false}));
    EXPECT_EQ(controller->interactiveState, Act::Default);
}

TEST_F(AnimationControllerTest, WithoutACharacterTheStatesStillFollowTheRequests) {
    // Removes the character at once, before the first request. The fixture's animator pointer is
    // dangling from here on, so the rest of the test reads only the controller.
    Object::DestroyImmediate(&animator->object());
    controller->ChangeMovementAnimation(Move::Walk);
    controller->ChangeInteractiveAnimation(Act::Attack);
    EXPECT_EQ(controller->movementState, Move::Walk);
    EXPECT_EQ(controller->interactiveState, Act::Attack);
    controller->Attack(0); // no rig, no victim: nothing breaks
    controller->AttackCompleteCallback();
    EXPECT_EQ(controller->interactiveState, Act::Default);
}
