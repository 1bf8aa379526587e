#pragma once
// The humanoid rig every character is built on: bone names, the hierarchy, the physics layer and
// the nominal stand pose. Shared by the rig builder, the fighter and the animation clips.
//
// Hierarchy (each bone is an object with its own rigid body and collider, layer 9):
//   Character (Character component, Animator, capsule collider "col" of the fighter's root body)
//     Hips
//       Spine
//         Head
//           Crown        (Crown marker, hidden unless the fighter leads)
//           Hat          (hat mesh, CharacterPart Hat)
//         UpperArm.L
//           LowerArm.L
//         UpperArm.R
//           LowerArm.R
//             Hand.R     (AttackPoint marker)
//       UpperLeg.L
//         LowerLeg.L
//       UpperLeg.R
//         LowerLeg.R
//     Shirt, Pants, Gloves, Skin, Overall (dressed parts: CharacterPart and its renderer,
//     whose pieces ride on the bones), Shoes, Eyes (fixed details)
//
// Stand pose: every bone's local rotation is the identity (X right, Y up, Z forward, as the
// character faces), arms hang straight down beside the body and legs straight down. A bone's
// pivot is its joint with the parent; the limb hangs from it along -Y (the spine and head rise
// along +Y). Clips rotate bones about their pivots relative to that pose.
#include "engine/math/Math.h"

#include <array>
#include <string_view>

namespace HumanoidRig {

/// Bones in hierarchy order (depth first), which is also the order of Character::rigidbodies.
enum Bone : int {
    Hips,
    Spine,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
    BoneCount
};

struct BoneInfo {
    std::string_view name;
    int parent; // a Bone, or -1 for the hips (child of the Character object)
};

inline constexpr std::array<BoneInfo, BoneCount> kBones = {{
    {"Hips", -1},
    {"Spine", Hips},
    {"Head", Spine},
    {"UpperArm.L", Spine},
    {"LowerArm.L", UpperArmL},
    {"UpperArm.R", Spine},
    {"LowerArm.R", UpperArmR},
    {"UpperLeg.L", Hips},
    {"LowerLeg.L", UpperLegL},
    {"UpperLeg.R", Hips},
    {"LowerLeg.R", UpperLegR},
}};

inline constexpr std::string_view kCharacterName = "Character";
inline constexpr std::string_view kCrownName = "Crown";
inline constexpr std::string_view kHatName = "Hat";
inline constexpr std::string_view kAttackPointName = "Hand.R";

/// Physics layer of the bones and the capsule. Off the default layer (0), so the ground probe
/// only sees floors and kill zones; hazards strike this layer.
inline constexpr int kLayer = 9;

/// Nominal local pivot positions of the default build (metres, relative to the parent bone, the
/// hips relative to the Character object, which stands on the floor). Other builds scale them.
inline constexpr std::array<engine::Vec3, BoneCount> kStandPositions = {{
    {0.f, 0.95f, 0.f},    // Hips
    {0.f, 0.1f, 0.f},     // Spine
    {0.f, 0.48f, 0.f},    // Head
    {-0.24f, 0.41f, 0.f}, // UpperArm.L
    {0.f, -0.3f, 0.f},    // LowerArm.L
    {0.24f, 0.41f, 0.f},  // UpperArm.R
    {0.f, -0.3f, 0.f},    // LowerArm.R
    {-0.1f, -0.05f, 0.f}, // UpperLeg.L
    {0.f, -0.45f, 0.f},   // LowerLeg.L
    {0.1f, -0.05f, 0.f},  // UpperLeg.R
    {0.f, -0.45f, 0.f},   // LowerLeg.R
}};

/// Attack point under LowerArm.R (the fist), nominal build.
inline constexpr engine::Vec3 kAttackPointPosition = {0.f, -0.3f, 0.f};

/// The bone of this name, or -1.
constexpr int FindBone(std::string_view name) {
    for (int i = 0; i < BoneCount; ++i)
        if (kBones[i].name == name) return i;
    return -1;
}

} // namespace HumanoidRig
