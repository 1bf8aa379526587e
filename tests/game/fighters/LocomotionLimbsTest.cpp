// The limb drivers of the procedural locomotion: locked rotations (and, with joints, the legs).
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/fighters/LockRotation.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Turns its object a little about a tilted axis in every Update.
class Spinner : public Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    void Update() override {
        transform().SetLocalRotation(math::AngleAxis(7, Vec3(0.3f, 1, 0.2f)) * transform().localRotation());
    }
};
ENGINE_DEFINE_COMPONENT(Spinner)

using LockRotationTest = testing_support::WorldTest;

} // namespace

TEST_F(LockRotationTest, AChildOfASpinningParentKeepsItsWorldRotation) {
    Object* parent = Object::Create("parent");
    Object* child = Object::Create("child", parent);
    child->transform().SetLocalPosition({0, 1, 0});
    LockRotation* lock = child->AddComponent<LockRotation>();
    lock->angle = {20, 45, 0};
    parent->AddComponent<Spinner>();
    const Quat expected = math::Euler(20, 45, 0);
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_LT(math::Angle(child->transform().rotation(), expected), 0.01f) << "frame " << i;
    }
    EXPECT_GT(math::Angle(parent->transform().rotation(), Quat(1, 0, 0, 0)), 10.f);
}
