/*
 * Runs an animator on a three-object character (Character > Hips > Arm) and checks the poses,
 * events and parameters that come out. The fixture writes the controller to a temporary file and
 * points the animator at it; no frame has run when a test body starts, so a test can still change
 * the path, set a trigger or add receivers first. Frames are 1/60 s by default, so the Raise clip
 * turns the arm 1.5 degrees and lifts the hips 1/60 per frame. Setting "Go" leads from Raise to
 * Punch without a blend.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// "Arm" swings to 90 degrees about X over one second; "Hips" rises by 1 in the same time. The
// "Punch" clip sends "Hit" at 0.1 s and "Done" at 0.2 s.
const char* kController = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Speed", "type": "float"}],
  "clips": [
    {"name": "Raise", "length": 1,
     "bones": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 90, 0, 0]], "interpolation": "linear"},
               "Hips": {"position": [[0, 0, 0, 0], [1, 0, 1, 0]], "interpolation": "linear"}}},
    {"name": "Punch", "length": 0.3, "bones": {"Arm": {"rotation": [[0, -90, 0, 0], [0.3, -90, 0, 0]]}},
     "events": [{"time": 0.1, "function": "Hit", "int": 4}, {"time": 0.2, "function": "Done"}]}
  ],
  "states": [{"name": "Raise", "clip": "Raise"}, {"name": "Punch", "clip": "Punch"}],
  "transitions": [{"from": "Raise", "to": "Punch", "when": [["Go", "if"]], "duration": 0}]
})";

// Keeps calls and ints in step, one entry each per event, so the same index in both refers to the
// same event.
struct Recorder : Component, AnimationEventReceiver {
    ENGINE_COMPONENT(Recorder)
public:
    std::vector<std::string> calls;
    std::vector<int> ints;
    std::function<void(const AnimationEvent&)> onEvent;
    void OnAnimationEvent(const AnimationEvent& e) override {
        calls.push_back(e.function);
        ints.push_back(e.intParameter);
        // The handler runs after the event is stored, so an event whose handler disables the
        // animator still appears in calls.
        if (onEvent) onEvent(e);
    }
};
ENGINE_DEFINE_COMPONENT(Recorder)

class AnimatorTest : public testing_support::WorldTest {
protected:
    AnimatorTest() {
        dir.Write("test.controller.json", kController);
        root = Object::Create("Character");
        hips = Object::Create("Hips", root);
        hips->transform().SetLocalPosition({0, 0.9f, 0});
        arm = Object::Create("Arm", hips);
        animator = root->AddComponent<Animator>();
        animator->controller = (dir.path() / "test.controller.json").string();
    }
    // Reads the signed angle of a turn about X: such a quaternion has x = sin(a/2) and w =
    // cos(a/2), so 90 degrees gives x = w = 0.707, atan2 gives 45 and doubling gives 90. With a
    // turn about another axis mixed in, the result is not the arm's angle.
    float ArmAngle(Object* a) const {
        const Quat q = a->transform().localRotation();
        return glm::degrees(2 * std::atan2(q.x, q.w));
    }
    testing_support::TempDir dir;
    Object *root, *hips, *arm;
    Animator* animator;
};

} // namespace

TEST_F(AnimatorTest, AnEnabledAnimatorPosesItsBonesEachFrameAndADisabledOneWritesNothing) {
    Step(30); // half a second
    EXPECT_EQ(animator->boundBones(), 2);
    // Half of the 90 degree swing; the tolerance equals one frame of motion.
    EXPECT_NEAR(ArmAngle(arm), 45, 1.5f);
    EXPECT_NEAR(hips->transform().localPosition().y, 0.9f + 0.5f, 0.02f); // rest position + clip offset

    animator->SetEnabled(false);
    // A hand-set angle that differs from the 45 degrees last written, so a write by the disabled
    // animator would show.
    arm->transform().SetLocalRotation(math::Euler(10, 0, 0));
    Step(30);
    EXPECT_NEAR(ArmAngle(arm), 10, 1e-3f);

    // Enabled again it starts over in the default state; parameters are kept.
    animator->SetFloat("Speed", 3);
    animator->SetEnabled(true);
    Step(6);
    // Six frames from the start of Raise give 6 * 1.5 = 9 degrees; resuming at half a second would
    // give about 54.
    EXPECT_NEAR(ArmAngle(arm), 9, 1.f);
    EXPECT_EQ(animator->GetFloat("Speed"), 3);
}

TEST_F(AnimatorTest, ClipEventsReachTheReceiversOnTheAnimatorsObjectOnlyAfterThePoseIsWritten) {
    Recorder* own = root->AddComponent<Recorder>();
    // Sits on a bone below the animator's object and must stay empty: events are not passed down
    // to children.
    Recorder* child = hips->AddComponent<Recorder>();
    float armAtHit = 0;
    own->onEvent = [&](const AnimationEvent& e) {
        if (e.function == "Hit") armAtHit = ArmAngle(arm);
    };
    animator->SetTrigger("Go");
    // One second is more than three times the length of Punch, so the exact list below also shows
    // that the events do not repeat.
    Step(60);
    EXPECT_EQ(own->calls, (std::vector<std::string>{"Hit", "Done"}));
    EXPECT_EQ(own->ints[0], 4);
    EXPECT_NEAR(armAtHit, -90, 1e-2f); // the punch pose was already on the bone
    EXPECT_TRUE(child->calls.empty());
}

TEST_F(AnimatorTest, AHandlerThatSwitchesTheAnimatorOffStopsTheFramesRemainingEvents) {
    Recorder* own = root->AddComponent<Recorder>();
    own->onEvent = [&](const AnimationEvent&) { animator->SetEnabled(false); };
    animator->SetTrigger("Go");
    // Enters Punch but stays before "Hit" at 0.1 s, so that both events fall into the long frame
    // that follows.
    Step(1);
    world.Frame(0.5f); // one long frame crosses both events
    EXPECT_EQ(own->calls, std::vector<std::string>{"Hit"});
}

TEST_F(AnimatorTest, ACopyOfAnAnimatedCharacterKeepsTheOriginalsRestPose) {
    Step(30);
    // The original must have visibly moved before it is copied, otherwise its current pose and its
    // rest pose could not be told apart.
    ASSERT_GT(std::abs(ArmAngle(arm)), 10);
    Object* copy = Object::Instantiate(*root);
    Object* copyArm = copy->FindChild("Hips")->FindChild("Arm");
    Step(1);
    EXPECT_NEAR(ArmAngle(copyArm), 1.5f, 0.2f); // its first frame from the true rest pose
    // Had the copy taken the pose it was cloned in as its rest pose, the hips would be near 0.9 +
    // 0.5 + 1/60 = 1.417 instead of 0.917.
    EXPECT_NEAR(copy->FindChild("Hips")->transform().localPosition().y, 0.9f + 1.f / 60, 1e-3f);
}

TEST_F(AnimatorTest, FollowsGameTimeUnlessSetToRealTime) {
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_NEAR(ArmAngle(arm), 0, 1e-3f);
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    // The time scale is still 0 here, so these 30 frames move the arm by unscaled time alone.
    Step(30);
    EXPECT_NEAR(ArmAngle(arm), 45, 1.5f);
    // The scale is set through a static call, not on the fixture, so it is put back here; the
    // EXPECT checks above do not return early and cannot skip this.
    Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, AMissingControllerIsReportedOnceAndLeavesTheBonesAlone) {
    testing_support::LogCapture log;
    animator->controller = (dir.path() / "nope.controller.json").string();
    // Setting a parameter with no usable controller must be harmless, and together with the ten
    // frames below it must still give a single log entry.
    animator->SetBool("Go", true);
    arm->transform().SetLocalRotation(math::Euler(10, 0, 0));
    Step(10);
    EXPECT_EQ(log.Count("nope.controller.json"), 1);
    EXPECT_TRUE(log.Contains("cannot open"));
    EXPECT_NEAR(ArmAngle(arm), 10, 1e-3f);
    EXPECT_EQ(animator->currentStateName(), "");
}

TEST_F(AnimatorTest, WritesOnlyBonesWhosePoseChangedAndPutsBackOnesMovedFromOutside) {
    animator->SetTrigger("Go");
    Step(2); // punching: the hips stay at rest
    // Punch has no track for the hips, so an unchanged version over the next frames means that
    // nothing was written to them.
    const uint64_t hipsVersion = hips->transform().version();
    Step(3);
    EXPECT_EQ(hips->transform().version(), hipsVersion);
    hips->transform().SetLocalPosition({0, 5, 0});
    // Raise animates just the position of the hips, yet the rotation has to come back to rest as
    // well.
    hips->transform().SetLocalRotation(math::Euler(0, 30, 0));
    Step(1);
    EXPECT_EQ(hips->transform().localPosition(), Vec3(0, 0.9f, 0));
    EXPECT_EQ(hips->transform().localRotation(), Quat(1, 0, 0, 0));
}

TEST_F(AnimatorTest, ParametersSetByIdActAsThoseSetByName) {
    const int go = animator->ParameterId("Go"), speed = animator->ParameterId("Speed");
    EXPECT_EQ(animator->ParameterId("Nope"), -1);
    animator->SetFloat(speed, 2);
    // Stored as a number, true would turn Speed from 2 into 1, which the read below would show.
    animator->SetBool(speed, true); // another type: ignored
    animator->SetFloat(-1, 5);      // unknown: ignored
    animator->SetFloat(99, 5);
    EXPECT_EQ(animator->GetFloat("Speed"), 2);
    animator->SetTrigger(go);
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "Punch");
}

TEST_F(AnimatorTest, ABoneDestroyedMidPlayIsLeftOutAndTheOthersKeepMoving) {
    Step(10);
    const float hipsBefore = hips->transform().localPosition().y;
    Object::Destroy(arm);
    Step(1);                        // the arm and the hand are freed at the end of this frame
    Object::Create("Filler", hips); // new objects may reuse the freed memory
    Step(10);
    // Eleven frames have passed since hipsBefore was read, a rise of about 11/60 = 0.18, so 0.1
    // leaves a margin.
    EXPECT_GT(hips->transform().localPosition().y, hipsBefore + 0.1f);
    EXPECT_EQ(animator->boundBones(), 1);
}
