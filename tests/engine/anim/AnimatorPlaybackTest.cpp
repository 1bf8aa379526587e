/*
 * Drives an animator controller through its states and checks which state is current, how the pose
 * blends and which events fire. MakeController builds the controller from JSON text, an
 * AnimatorPlayback runs it, and Rig advances the playback and turns its pose into a single angle
 * or height. Parameters are set first and take effect on transitions at the next Step, after which
 * state, pose and events are read. Each playback test has its own controller and playback, so
 * nothing carries over. The last test breaks the JSON one piece at a time and checks the error
 * text.
 */
#include "engine/anim/AnimatorPlayback.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Two bones; "Arm" swings about X by the clip's value, "Hips" moves up in "Jump".
const char* kController = R"({
  "parameters": [
    {"name": "Walking", "type": "bool"}, {"name": "Go", "type": "trigger"},
    {"name": "Mix", "type": "float"}, {"name": "Pick", "type": "int", "default": 1}
  ],
  "clips": [
    {"name": "Rest", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 0, 0, 0]]}}},
    {"name": "Swing", "length": 1, "loop": true,
     "bones": {"Arm": {"rotation": [[0, 90, 0, 0], [1, 90, 0, 0]]}},
     "events": [{"time": 0.5, "function": "Step", "int": 7}]},
    {"name": "Jump", "length": 0.5,
     "bones": {"Hips": {"position": [[0, 0, 0, 0], [0.5, 0, 1, 0]], "interpolation": "linear"}},
     "events": [{"time": 0, "function": "Begin"}, {"time": 0.25, "function": "Hit", "int": 1},
                {"time": 0.5, "function": "End"}]}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "Rest"},
    {"name": "Walk", "clip": "Swing"},
    {"name": "Jump", "clip": "Jump"},
    {"name": "Mixed", "blend": {"parameter": "Mix", "motions": [["Swing", 1], ["Rest", 0]]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "when": [["Walking", "if"]], "duration": 0.2},
    {"from": "Walk", "to": "Idle", "when": [["Walking", "ifNot"]], "duration": 0},
    {"from": "Any", "to": "Jump", "when": [["Go", "if"], ["Pick", "equals", 1]], "duration": 0},
    {"from": "Jump", "to": "Mixed", "exitTime": 1, "duration": 0.1}
  ]
})";

// Errors thrown while loading pass through to the caller. The file name given here is the one the
// messages have to start with.
std::shared_ptr<const AnimatorController> MakeController(const char* text = kController) {
    return std::make_shared<const AnimatorController>(
        AnimatorController::FromJson(nlohmann::json::parse(text), "test.controller.json", "."));
}

// Keeps only a reference, so the playback must outlive it; the tests declare the playback first.
struct Rig {
    explicit Rig(AnimatorPlayback& p) : playback(p), bind(p.controller().bones.size()), pose(bind.size()) {}
    int Bone(const std::string& name) const {
        const auto& b = playback.controller().bones;
        // An unknown name would give the index one past the last bone. The callers ask only for
        // "Arm" and "Hips", which the clips animate.
        return static_cast<int>(std::find(b.begin(), b.end(), name) - b.begin());
    }
    // A turn by angle a about X has x = sin(a/2) and w = cos(a/2), so twice atan2(x, w) gives a
    // back: at 90 degrees both are 0.7071, atan2 gives 45, doubled 90. This holds only while the
    // arm turns about X alone. The pose is evaluated on every call, so a changed parameter shows
    // without a Step.
    float ArmAngle() { // degrees about X
        playback.EvaluatePose(bind, pose);
        return glm::degrees(2 * std::atan2(pose[Bone("Arm")].rotation.x, pose[Bone("Arm")].rotation.w));
    }
    float HipsHeight() {
        playback.EvaluatePose(bind, pose);
        return pose[Bone("Hips")].position.y;
    }
    // Returns the names of the events fired by this one update, in the order the playback lists
    // them.
    std::vector<std::string> Step(float dt) {
        playback.Update(dt);
        std::vector<std::string> names;
        for (const AnimationEvent* e : playback.firedEvents())
            names.push_back(e->function);
        return names;
    }
    AnimatorPlayback& playback;
    // `bind` must stay declared before `pose`: members are initialised in this order, and the size
    // of `pose` is read from `bind`.
    std::vector<BonePose> bind, pose;
};

} // namespace

TEST(AnimatorPlayback, CrossFadesIntoTheStateAConditionSelectsAndCutsBackWithoutFade) {
    AnimatorPlayback p(MakeController());
    Rig rig(p);
    EXPECT_EQ(p.currentStateName(), "Idle");
    rig.Step(0.1f);
    EXPECT_EQ(p.currentStateName(), "Idle");

    p.SetBool("Walking", true);
    rig.Step(0.1f); // the transition starts
    EXPECT_EQ(p.currentStateName(), "Walk");
    EXPECT_TRUE(p.inTransition());
    // The step that meets the condition only begins the fade and does not advance it, so the arm
    // still has the pose of "Idle".
    EXPECT_NEAR(rig.ArmAngle(), 0, 1e-3f);
    rig.Step(0.1f); // half-way through the 0.2 s fade
    EXPECT_NEAR(rig.ArmAngle(), 45, 1.5f);
    rig.Step(0.1f);
    EXPECT_FALSE(p.inTransition());
    EXPECT_NEAR(rig.ArmAngle(), 90, 1e-3f);

    p.SetBool("Walking", false);
    // This transition has duration 0, so one step of any length is enough to arrive with no fade
    // left.
    rig.Step(0.01f);
    EXPECT_EQ(p.currentStateName(), "Idle");
    EXPECT_FALSE(p.inTransition());
    EXPECT_NEAR(rig.ArmAngle(), 0, 1e-3f);
}

TEST(AnimatorPlayback, ATriggerIsConsumedByTheTransitionItFiresAndWaitsWhileOtherConditionsFail) {
    AnimatorPlayback p(MakeController());
    Rig rig(p);
    EXPECT_EQ(p.GetInteger("Pick"), 1); // the declared default
    // The transition into "Jump" needs the trigger and Pick equal to 1, so 0 holds it back while
    // the trigger is set.
    p.SetInteger("Pick", 0);
    p.SetTrigger("Go");
    rig.Step(0.05f);
    EXPECT_EQ(p.currentStateName(), "Idle");
    EXPECT_TRUE(p.GetBool("Go")); // still pending
    p.SetInteger("Pick", 1);
    rig.Step(0.05f);
    EXPECT_EQ(p.currentStateName(), "Jump");
    EXPECT_FALSE(p.GetBool("Go"));
    rig.Step(0.05f);
    EXPECT_EQ(p.currentStateName(), "Jump"); // an any-state transition does not restart its own target
}

TEST(AnimatorPlayback, ATransitionBackIntoItsOwnStateRestartsItOncePerTrigger) {
    std::string text = kController;
    // The text of the one transition from "Any" to "Jump"; the replacement adds the flag that lets
    // it fire while "Jump" is already current.
    const std::string from = R"([["Go", "if"], ["Pick", "equals", 1]], "duration": 0})";
    text.replace(text.find(from), from.size(),
                 R"([["Go", "if"], ["Pick", "equals", 1]], "duration": 0, "canTransitionToSelf": true})");
    AnimatorPlayback p(MakeController(text.c_str()));
    Rig rig(p);
    p.SetTrigger("Go");
    rig.Step(0.05f);
    ASSERT_EQ(p.currentStateName(), "Jump");
    // The step that enters a state leaves its time at 0; playback starts with the following step.
    EXPECT_EQ(p.normalizedTime(), 0);
    // The trigger went with the transition: the state plays on, the same conditions no longer hold.
    rig.Step(0.1f);
    rig.Step(0.1f);
    // Two steps of 0.1 s in a clip 0.5 s long: 0.2 / 0.5 = 0.4.
    EXPECT_NEAR(p.normalizedTime(), 0.4f, 1e-5f);
    p.SetTrigger("Go");
    rig.Step(0.1f);
    EXPECT_EQ(p.currentStateName(), "Jump");
    EXPECT_EQ(p.normalizedTime(), 0); // restarted
    EXPECT_FALSE(p.GetBool("Go"));
    rig.Step(0.1f);
    EXPECT_NEAR(p.normalizedTime(), 0.2f, 1e-5f); // and only once
}

TEST(AnimatorPlayback, FiresEachEventOnceAsPlaybackCrossesItIncludingBothEnds) {
    AnimatorPlayback p(MakeController());
    Rig rig(p);
    p.SetTrigger("Go");
    // Only enters "Jump" at time 0, so the event at time 0 has yet to fire and belongs to the next
    // step.
    rig.Step(0.01f);
    ASSERT_EQ(p.currentStateName(), "Jump");
    using V = std::vector<std::string>;
    EXPECT_EQ(rig.Step(0.2f), V{"Begin"});
    // The hips rise from 0 to 1 over 0.5 s, so after 0.2 s they are at 0.4.
    EXPECT_NEAR(rig.HipsHeight(), 0.4f, 1e-4f);
    // Goes from 0.2 s to 0.4 s and so crosses only the event at 0.25 s.
    EXPECT_EQ(rig.Step(0.2f), V{"Hit"});
    EXPECT_EQ(p.firedEvents()[0]->intParameter, 1);
    EXPECT_EQ(rig.Step(0.1f), V{"End"}); // reaches the end exactly; the exit transition starts
    EXPECT_EQ(p.currentStateName(), "Mixed");
    EXPECT_TRUE(rig.Step(0.05f).empty());       // the fading-out clip is held at its end and fires no more
    EXPECT_NEAR(rig.HipsHeight(), 0.5f, 1e-3f); // half of the Jump pose remains in the fade
}

TEST(AnimatorPlayback, BlendsTheTwoMotionsAroundTheParameterAndFiresEventsOfTheWeightedOnes) {
    AnimatorPlayback p(MakeController());
    Rig rig(p);
    p.SetTrigger("Go");
    rig.Step(0.01f);
    // Plays the whole 0.5 s clip in one step, which reaches exit time 1 and starts the fade into
    // "Mixed".
    rig.Step(0.5f);
    rig.Step(0.2f); // past the 0.1 s fade into "Mixed"
    ASSERT_EQ(p.currentStateName(), "Mixed");
    ASSERT_FALSE(p.inTransition());
    struct Case {
        float mix, angle;
    };
    // The motions sit at 1 ("Swing", 90 degrees) and 0 ("Rest", 0 degrees), listed in falling
    // order. Between them the angle follows the parameter, 0.5 giving 45; outside, as with -1 and
    // 3, the nearer motion holds.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 45}, Case{1, 90}, Case{3, 90}}) {
        p.SetFloat("Mix", c.mix);
        EXPECT_NEAR(rig.ArmAngle(), c.angle, 1.5f) << "Mix " << c.mix;
    }
    // "Swing" (weight 0.5) has an event at half its cycle; "Rest" has none. Over two cycles it fires twice.
    p.SetFloat("Mix", 0.5f);
    int steps = 0;
    // 200 steps of 0.01 s make 2 s, two cycles of the 1 s clips. Wherever in the cycle the count
    // begins, the event is crossed twice.
    for (int i = 0; i < 200; ++i)
        steps += static_cast<int>(rig.Step(0.01f).size());
    EXPECT_EQ(steps, 2);
    // At 0 the motion with the event has no weight left, so its event must stay silent although
    // the state goes on playing.
    p.SetFloat("Mix", 0);
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(rig.Step(0.01f).empty());
}

TEST(AnimatorPlayback, IgnoresUnknownNamesAndMismatchedTypesAndResetsToTheDefaultState) {
    AnimatorPlayback p(MakeController());
    Rig rig(p);
    p.SetBool("Nope", true);
    p.SetFloat("Walking", 1); // wrong type: ignored
    p.SetBool("Mix", true);
    EXPECT_FALSE(p.GetBool("Walking"));
    EXPECT_EQ(p.GetFloat("Mix"), 0);
    p.SetBool("Walking", true);
    // The first step starts the 0.2 s fade and the second carries it past its end, so the reset
    // below begins from a settled "Walk".
    rig.Step(0.5f);
    rig.Step(0.5f);
    ASSERT_EQ(p.currentStateName(), "Walk");
    p.ResetState();
    EXPECT_EQ(p.currentStateName(), "Idle");
    EXPECT_TRUE(p.GetBool("Walking")); // parameters survive a state reset
    rig.Step(NAN);                     // a bad frame time advances nothing
    EXPECT_EQ(p.normalizedTime(), 0);
}

TEST(AnimatorController, RejectsBrokenAssetsNamingTheFileAndTheProblem) {
    struct Case {
        const char* what;
        std::string from, to, expected;
    };
    const std::string base = kController;
    // Each case swaps one fragment of the good controller for a broken one. "type mismatch" puts a
    // bool test on the int "Pick"; "no condition" leaves the transition out of "Jump" with neither
    // exit time nor condition; "bad event" moves an event to 0.75 s in a clip of 0.5 s.
    const Case cases[] = {
        {"unknown clip", R"("clip": "Swing"})", R"("clip": "Swung"})", "unknown clip \"Swung\""},
        {"unknown parameter", R"([["Walking", "if"]])", R"([["Walkin", "if"]])",
         "unknown parameter \"Walkin\""},
        {"type mismatch", R"(["Pick", "equals", 1])", R"(["Pick", "ifNot"])", "does not fit"},
        {"no condition", R"("exitTime": 1, )", "", "would fire every frame"},
        {"bad default", R"("defaultState": "Idle")", R"("defaultState": "Sleep")",
         "\"Sleep\" does not exist"},
        {"bad key", "[[0, 90, 0, 0], [1, 90, 0, 0]]", "[[0, 90, 0], [1, 90, 0, 0]]",
         "is not [time, x, y, z]"},
        {"bad event", R"({"time": 0.25, "function")", R"({"time": 0.75, "function")", "outside"},
        {"not json object", base, "[]", "must be a JSON object"},
    };
    for (const Case& c : cases) {
        std::string text = base;
        const size_t at = text.find(c.from);
        // If the controller text changes and a fragment is no longer found, the test stops here,
        // as replacing at npos would throw an error that hides the cause.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        try {
            MakeController(text.c_str());
            // Reached only when loading did not throw. Only std::runtime_error is caught below, so
            // an exception of another kind, such as the JSON library's own, fails the test as
            // well.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this asks
            // that the message begins with the file name.
            EXPECT_EQ(msg.rfind("test.controller.json", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
        }
    }
}
