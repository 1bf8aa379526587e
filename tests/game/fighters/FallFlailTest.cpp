// The player's fighter walking off an edge flails on the way down, and the camera follows it down
// a way.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Camera.h"
#include "game/Registration.h"
#include "game/control/CameraController.h"
#include "game/fighters/FighterScene.h"
#include "game/fighters/PlayerAnimation.h"
#include "game/fighters/PlayerInteractive.h"

using namespace engine;

namespace {
class FallFlailTest : public fighter_test::FighterScene {
protected:
    void SetUp() override {
        RegisterAllComponents();
        FighterScene::SetUp();
    }
};
} // namespace

TEST_F(FallFlailTest, ThePlayerWalkingOffAnEdgeFlailsAndTheCameraFollowsItDownAWay) {
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 10, -10});
    cam->AddComponent<Camera>();
    auto* camera = cam->AddComponent<CameraController>();
    // Standing on the floor: no flailing.
    Object* p = Prefabs::Instantiate("PlayerFighter");
    p->transform().SetPosition({0, 0.05f, 0});
    auto* fighter = p->GetComponent<PlayerInteractive>();
    auto* anim = p->GetComponent<PlayerAnimation>();
    Settle(0.5f);
    camera->RegisterTarget(&fighter->character()->rigidbodies().front()->transform());
    EXPECT_FALSE(fighter->fallingOff());
    // Past the edge (the floor is 40 m wide): it drops, upright.
    p->transform().SetPosition({30, 0.05f, 0});
    Run(0.6f);
    EXPECT_EQ(fighter->interactiveState, Interactive::InteractiveState::Default);
    EXPECT_TRUE(fighter->fallingOff());
    EXPECT_TRUE(anim->falling());
    EXPECT_EQ(anim->animator()->currentStateName(), "Fall");
    EXPECT_TRUE(camera->targetFalling());
    const float startY = 10;
    Run(1.5f);
    const float camY = cam->transform().position().y - camera->shakeOffset().y;
    EXPECT_LT(camY, startY - 1.f) << "followed it down";
    EXPECT_GE(camY, startY - CameraController::fallFollowDepth - 0.05f) << "but not all the way";
    // Back on a floor, it stands again.
    p->transform().SetPosition({0, 0.05f, 0});
    fighter->body()->SetVelocity(Vec3(0));
    Run(0.5f);
    EXPECT_FALSE(fighter->fallingOff());
    EXPECT_FALSE(camera->targetFalling());
}
