// The limb drivers of the procedural locomotion: locked rotations (and, with joints, the legs).
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/LockRotation.h"
#include "game/fighters/piernasmov.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Turns its object a little about a tilted axis in every Update.
class Spinner : public Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    void Update() override {
        // Multiplying on the left turns the object about an axis fixed in its parent's space,
        // whatever its present rotation.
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
    // The parent turns 7 degrees in every frame. A lock applied before that turn would leave the
    // child visibly off by the time it is checked, far beyond the 0.01 degrees allowed.
    parent->AddComponent<Spinner>();
    const Quat expected = math::Euler(20, 45, 0);
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_LT(math::Angle(child->transform().rotation(), expected), 0.01f) << "frame " << i;
    }
    // Guards against a pass in which the parent never turned and the lock had nothing to undo.
    EXPECT_GT(math::Angle(parent->transform().rotation(), Quat(1, 0, 0, 0)), 10.f);
}

namespace {

// `hinge` and `joint` refer to the limb made last and must not be used once that limb is
// destroyed. `joint` is set only when Limb is asked for a configurable joint, so read it only
// after such a call.
class PiernasmovTest : public testing_support::WorldTest {
protected:
    PiernasmovTest() {
        foot = Object::Create("FootMotion");
        foot->tag = "FootMotion";
    }
    // A hinged limb hanging in the air, with the driver (and optionally a configurable joint).
    piernasmov* Limb(bool kol, bool invertido, bool stop, bool sag = false, bool configurable = false) {
        Object* limb = Object::Create("UpperLeg.L");
        limb->transform().SetPosition({0, 3, 0});
        limb->AddComponent<RigidBody>()->SetUseGravity(false);
        limb->AddComponent<BoxCollider>()->SetSize({0.2f, 0.8f, 0.2f});
        hinge = limb->AddComponent<HingeJoint>();
        hinge->SetUseSpring(true);
        hinge->SetSpring({40, 4, 0});
        hinge->SetUseLimits(true);
        // The driver stays 5 degrees inside these limits, which gives the range -25 to 55 that the
        // expected targets below rest on.
        hinge->SetLimits({-30, 60});
        if (configurable) joint = limb->AddComponent<ConfigurableJoint>();
        piernasmov* p = limb->AddComponent<piernasmov>();
        // The flags are set after the component is added but before the first Step, so the
        // driver's start already sees them.
        p->kol = kol;
        p->invertido = invertido;
        p->stop = stop;
        p->sag = sag;
        return p;
    }
    Object* foot;
    HingeJoint* hinge = nullptr;
    ConfigurableJoint* joint = nullptr;
};

} // namespace

TEST_F(PiernasmovTest, AFollowingLimbTracksTheReferenceSwingWithinItsLimits) {
    struct Case {
        float reference;
        bool invertido, stop;
        float target;
    };
    // Angles above 180 are read as negative, then clamped, and only then inverted. So 300 becomes
    // -60 and is held at -25, while 80 is held at 55 and then inverted to -55, which may lie
    // beyond the lower limit.
    const Case cases[] = {
        {350, false, false, -10},                           // read as -10
        {20, false, false, 20},   {80, false, false, 55},   // 5 degrees inside the upper limit
        {80, true, false, -55},   {300, false, false, -25}, // -60 held 5 degrees inside the lower limit
        {40, false, true, 0},                               // stopped: the spring keeps its target
    };
    for (const Case& c : cases) {
        piernasmov* p = Limb(false, c.invertido, c.stop);
        foot->transform().SetLocalEulerAngles({c.reference, 0, 0});
        Step(2);
        EXPECT_NEAR(hinge->spring().targetPosition, c.target, 1e-3f) << "reference " << c.reference;
        EXPECT_EQ(hinge->spring().spring, 40); // spring and damper kept
        EXPECT_EQ(hinge->spring().damper, 4);
        // Every limb is built at the same spot, so the old one has to be gone at once, before the
        // next case creates its own.
        Object::DestroyImmediate(&p->object());
    }
}

TEST_F(PiernasmovTest, AHoldingLimbHoldsItsRestRotationEvenWithStopClearedOrHangsFreeWhenInverted) {
    for (bool sag : {false, true}) {
        piernasmov* p = Limb(true, false, false, sag, true);
        Step(60);
        EXPECT_TRUE(p->stop); // forced at start
        // The components are in w, x, y, z order, and `sag` flips the signs of x and z. The raw
        // values are not of unit length, so they are normalized before the angle is measured.
        const Quat rest = glm::normalize(sag ? Quat(1, -0.1f, 0, 0.2f) : Quat(1, 0.1f, 0, -0.2f));
        EXPECT_LT(math::Angle(joint->targetRotation(), rest), 0.01f) << "sag " << sag;
        Object::DestroyImmediate(&p->object());
    }
    // Holding and inverted together switch the hinge's spring off: the 40 and 4 set by Limb must
    // both be zero after the start.
    Limb(true, true, false);
    Step(2);
    EXPECT_EQ(hinge->spring().spring, 0);
    EXPECT_EQ(hinge->spring().damper, 0);
    EXPECT_EQ(hinge->spring().targetPosition, 0);
}
