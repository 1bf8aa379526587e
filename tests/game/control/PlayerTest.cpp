/*
 * Checks how the player's fighter turns stick and button input into velocity, facing and requests
 * to its animation driver. The stick value is set on the bot and acts during the next Step, while
 * the button is raised directly through InputManager::onPlayerAction and acts at once, with no
 * frame in between. What the fighter does with either depends on its state: free, attacking, being
 * hit or disabled. Many checks rely on state left by an earlier Step of the same test, so the
 * order of the calls matters.
 */
#include "game/control/Player.h"

#include "engine/core/Object.h"
#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/control/InputManager.h"
#include "game/fighters/PlayerAnimation.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <vector>

using namespace engine;
using Movement = AnimationController::MovementState;
using Interaction = AnimationController::InteractableState;

namespace {

// A camera turned 90 degrees about Y (its right axis is world -Z), an InputManager, and the player's
// fighter: a weightless sphere body that nothing slows down.
class PlayerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        Object* cam = Object::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 5, 0});
        cam->transform().SetEulerAngles({0, 90, 0});
        cam->AddComponent<Camera>();
        Object::Create("Input")->AddComponent<InputManager>();
        Object* fighter = Object::Create("Fighter");
        fighter->transform().SetPosition({0, 10, 0});
        fighter->AddComponent<SphereCollider>();
        body = fighter->AddComponent<RigidBody>();
        body->SetUseGravity(false);
        // Without drag a velocity that nobody writes stays the same, which is what lets the
        // coasting test compare it over ten more steps.
        body->SetDrag(0);
        anim = fighter->AddComponent<PlayerAnimation>();
        player = fighter->AddComponent<Player>();
        Step(3); // Start, and a physics step to put the body in the world
    }
    void TearDown() override { Joystick::Clear(); }
    // Drops the height so that the horizontal speed can be compared on its own; the vertical part
    // follows a different rule.
    Vec3 Flat(Vec3 v) const { return {v.x, 0, v.z}; }

    ScriptedInput bot;
    RigidBody* body = nullptr;
    PlayerAnimation* anim = nullptr;
    Player* player = nullptr;
};

} // namespace

TEST_F(PlayerTest, ADeflectedStickSendsTheFighterAtFullSpeedRelativeToTheCamera) {
    // Stick right = camera right = world -Z; stick up = camera up, flattened away: nothing but right.
    struct {
        Vec2 stick;
        Vec3 heading;
    } cases[] = {{{1, 0}, {0, 0, -1}},
                 {{0.04f, 0}, {0, 0, -1}},
                 {{-0.5f, 0.5f}, {0, 0, 1}},
                 {{0, 1}, {0, 0, 1}}}; // straight up flattens to nothing: the facing stays
    // The cases share one fighter and their order counts: the last one expects the +Z facing left
    // by the third. For (-0.5, 0.5) the right axis gives -0.5 * (0, 0, -1) = (0, 0, 0.5), the up
    // part is flattened away, and the rest is brought to full length, (0, 0, 1). A stick at 0.04
    // therefore moves the fighter as fast as one at 1.
    for (const auto& c : cases) {
        // Clears the horizontal speed of the previous case, so each heading has to be written
        // anew, and plants a vertical speed that must survive.
        body->SetVelocity({0, 0.5f, 0});
        bot.SetJoystick("Player", c.stick);
        Step();
        EXPECT_NEAR(glm::length(Flat(body->velocity()) - c.heading * player->moveSpeed), 0.f, 1e-3f);
        EXPECT_NEAR(body->velocity().y, 0.5f, 1e-3f); // the vertical velocity stays
        EXPECT_NEAR(glm::length(player->transform().forward() - c.heading), 0.f, 1e-3f);
        EXPECT_EQ(anim->movementState, Movement::Walk);
    }
}

TEST_F(PlayerTest, AStickJustInsideTheThresholdOnlyAsksForIdleAndTheBodyCoasts) {
    bot.SetJoystick("Player", {1, 0});
    Step();
    const Vec3 moving = body->velocity();
    // The squared length decides: 0.04 in the test above gives 0.0016 and moves the fighter, while
    // 0.0316 stays just below 0.001 and does not.
    bot.SetJoystick("Player", {0.0316f, 0}); // squared length 0.000999
    Step();
    EXPECT_EQ(anim->movementState, Movement::Idle);
    EXPECT_NEAR(glm::length(body->velocity() - moving), 0.f, 1e-3f);
    bot.SetJoystick("Player", {0, 0}); // released: the body is not stopped by code either
    Step(10);
    EXPECT_NEAR(glm::length(body->velocity() - moving), 0.f, 1e-3f);
}

TEST_F(PlayerTest, DuringAnAttackTheStickNeitherTurnsNorMovesButReleasingItStillAsksForIdle) {
    bot.SetJoystick("Player", {1, 0});
    Step();
    InputManager::onPlayerAction.Invoke();
    ASSERT_EQ(anim->interactiveState, Interaction::Attack);
    const Vec3 forward = player->transform().forward();
    // The first Step left the fighter moving; from rest, any speed after the next Step could only
    // come from the stick.
    body->SetVelocity({0, 0, 0});
    bot.SetJoystick("Player", {-1, 0});
    Step();
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(player->transform().forward() - forward), 0.f, 1e-3f);
    bot.SetJoystick("Player", {0, 0});
    Step();
    EXPECT_EQ(anim->movementState, Movement::Idle);
}

TEST_F(PlayerTest, WhileBeingHitNeitherTheButtonNorTheStickDoAnything) {
    bot.SetJoystick("Player", {1, 0});
    Step();
    player->StopMoving();
    body->SetVelocity({0, 0, 0});
    // A stick pushed straight up would normally drive the fighter along its present facing, so a
    // zero velocity here shows that the input was ignored.
    bot.SetJoystick("Player", {0, 1});
    Step();
    InputManager::onPlayerAction.Invoke();
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
    EXPECT_EQ(anim->interactiveState, Interaction::Default);
    bot.SetJoystick("Player", {0, 0});
    Step();
    EXPECT_EQ(anim->movementState, Movement::Walk); // not even idle is asked for
    player->ResumeMoving();
    // The movement state is still Walk because the release was ignored as well, and resuming takes
    // the player's state from it.
    EXPECT_EQ(player->state, Player::State::Moving); // by the driver's movement state
}

TEST_F(PlayerTest, ADisabledPlayerHearsNeitherEvent) {
    player->SetEnabled(false);
    bot.SetJoystick("Player", {1, 0});
    Step();
    InputManager::onPlayerAction.Invoke();
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
    EXPECT_EQ(anim->interactiveState, Interaction::Default);
    EXPECT_EQ(anim->movementState, Movement::Idle);
}

TEST(PlayerCatchTimer, TheFirstNotificationCarriesAFullTimer) {
    World world;
    std::vector<float> seen;
    // Subscribed before the Player exists, so that its very first notification cannot be missed.
    const auto h = Player::onCatchTimerChanged.Add([&](float f) { seen.push_back(f); });
    Object::Create("Fighter")->AddComponent<Player>();
    world.Frame(1.f / 60);
    // The event is a static member and outlives this test, while the handler holds a reference to
    // the local vector; it must be removed before the vector goes away.
    Player::onCatchTimerChanged.Remove(h);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1.f);
}
