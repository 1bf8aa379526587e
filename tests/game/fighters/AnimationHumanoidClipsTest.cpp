// The humanoid's controller asset, played on its own: the states the game's parameters select and
// the events its attack clips send.
#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Every call loads the asset again, so each playback starts from its own copy of the controller.
std::shared_ptr<const AnimatorController> Humanoid() {
    return AnimatorController::Load(engine::AssetsDir() + "/animation/Humanoid.controller.json");
}

// Runs the playback at 60 frames per second for `seconds`, collecting event names.
std::vector<std::string> Play(AnimatorPlayback& p, float seconds, std::vector<int>* ints = nullptr) {
    std::vector<std::string> names;
    // The seconds become a whole number of frames, rounded down: 0.5 gives 30 updates. Events are
    // collected after every update, and the optional list grows in step with the names, so equal
    // indexes belong to the same event.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        p.Update(1.f / 60);
        for (const AnimationEvent* e : p.firedEvents()) {
            names.push_back(e->function);
            if (ints) ints->push_back(e->intParameter);
        }
    }
    return names;
}

} // namespace

TEST(HumanoidAnimation, AnimatesEveryBoneOfTheRigAndOnlyTheHipsPosition) {
    const auto c = Humanoid();
    const std::vector<std::string> rig = {"Hips",       "Spine",      "Head",       "UpperArm.L",
                                          "LowerArm.L", "UpperArm.R", "LowerArm.R", "UpperLeg.L",
                                          "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"};
    // A bone name outside the rig's list would be a track with nothing to move.
    for (const std::string& bone : c->bones)
        EXPECT_NE(std::find(rig.begin(), rig.end(), bone), rig.end()) << bone;
    // Only the hips may carry a position track; the other bones are animated by rotation alone.
    for (size_t i = 0; i < c->bones.size(); ++i)
        EXPECT_EQ(c->bonePositions[i], c->bones[i] == "Hips") << c->bones[i];
    for (const char* p : {"Walking", "Attacking", "AttackId", "BeingHit", "Select", "Rank", "Victory",
                          "Locomotion", "L_Blend"})
        EXPECT_GE(c->ParameterIndex(p), 0) << p;
}

TEST(HumanoidAnimation, EachAttackSendsItsHitWithItsIdThenTheEndAndReturnsToIdle) {
    for (int id : {0, 1}) {
        AnimatorPlayback p(Humanoid());
        // Half a second without parameters first, so the attack starts from a playback that is
        // already running.
        Play(p, 0.5f);
        p.SetBool("Attacking", true);
        p.SetInteger("AttackId", id);
        std::vector<int> ints;
        // These 18 frames show that the id selected the right attack state. Their events are kept,
        // since the comparison below covers the whole attack.
        std::vector<std::string> events = Play(p, 0.3f, &ints);
        EXPECT_EQ(p.currentStateName(), "Attack" + std::to_string(id));
        // The end event clears "Attacking" in the game; do that here when it arrives.
        for (int i = 0; i < 120 && p.currentStateName() != "Idle"; ++i) {
            // The loop gives the clip at most 120 frames, two seconds, to come back to Idle; the
            // state check after it reports a clip that never does.
            p.Update(1.f / 60);
            for (const AnimationEvent* e : p.firedEvents()) {
                events.push_back(e->function);
                ints.push_back(e->intParameter);
                if (e->function == "AttackCompleteCallback") p.SetBool("Attacking", false);
            }
        }
        // Comparing the whole list checks the order and also that each event is sent exactly once.
        EXPECT_EQ(events, (std::vector<std::string>{"Attack", "AttackCompleteCallback"})) << "id " << id;
        EXPECT_EQ(ints.front(), id);
        EXPECT_EQ(p.currentStateName(), "Idle");
        EXPECT_TRUE(Play(p, 2).empty()); // no repeat without a new request
    }
}

TEST(HumanoidAnimation, WalksHitsShowsTheShopPoseAndTheVictoryPoseOfTheRank) {
    AnimatorPlayback p(Humanoid());
    p.SetBool("Walking", true);
    Play(p, 0.5f);
    EXPECT_EQ(p.currentStateName(), "Walk");
    // Walking stays set, so this also shows that a hit interrupts the walk. Both flags are cleared
    // before Idle is expected again.
    p.SetBool("BeingHit", true);
    Play(p, 0.5f);
    EXPECT_EQ(p.currentStateName(), "BeingHit");
    p.SetBool("BeingHit", false);
    p.SetBool("Walking", false);
    Play(p, 0.5f);
    EXPECT_EQ(p.currentStateName(), "Idle");

    p.SetTrigger("Select");
    Play(p, 0.3f);
    EXPECT_EQ(p.currentStateName(), "Select");
    Play(p, 1.5f);
    EXPECT_EQ(p.currentStateName(), "Idle"); // the shop pose plays once

    // The ranks run on one playback without a reset, so each later pose has to be reachable from
    // the one held before it. Three more seconds then show that the pose does not fall back to
    // Idle.
    for (int rank : {2, 0, 1}) {
        p.SetInteger("Rank", rank);
        p.SetTrigger("Victory");
        Play(p, 0.5f);
        EXPECT_EQ(p.currentStateName(), "Victory" + std::to_string(rank));
        Play(p, 3);
        EXPECT_EQ(p.currentStateName(), "Victory" + std::to_string(rank)); // held
    }
}

TEST(HumanoidAnimation, EachLocomotionBlendValueShowsItsOwnIdle) {
    AnimatorPlayback p(Humanoid());
    p.SetTrigger("Locomotion");
    Play(p, 0.5f);
    ASSERT_EQ(p.currentStateName(), "Locomotion");
    const size_t n = p.controller().bones.size();
    // Both buffers need one entry per animated bone, in the controller's bone order.
    std::vector<BonePose> bind(n), pose(n);
    std::vector<std::vector<BonePose>> poses;
    for (int v = 0; v <= 6; ++v) {
        // The playback is not updated between the values, so the pose has to follow the blend
        // parameter when it is evaluated, with time standing still.
        p.SetFloat("L_Blend", static_cast<float>(v));
        p.EvaluatePose(bind, pose);
        for (const auto& other : poses) {
            // Keeps the largest difference over all bones: two idles count as distinct once a
            // single bone is turned more than 2 degrees apart. Each of the seven values is
            // compared with all the earlier ones, not just its neighbour.
            float diff = 0;
            for (size_t i = 0; i < n; ++i)
                diff = std::max(diff, math::Angle(other[i].rotation, pose[i].rotation));
            EXPECT_GT(diff, 2.f) << "L_Blend " << v << " looks like an earlier value";
        }
        poses.push_back(pose);
    }
}
