#pragma once
// Plain data that describes one character rig before it is built: bones with their colliders,
// masses and joint limits, the visible pieces of each body part, and the markers. The template
// builder turns it into objects and components (settings first, then the instance).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/HumanoidRig.h"
#include "game/fighters/RigPartRenderer.h"

/// Body proportions of a character, 1 being the default build.
struct CharacterBuild {
    float height = 1; // leg and torso length
    float width = 1;  // shoulders, chest and hips
    float head = 1;   // head size
    float limbs = 1;  // thickness of arms and legs
    float belly = 1;  // depth of the torso
};

enum class HatStyle { None, Cap, TopHat, Beanie, Helmet, Cone, StrawHat, Propeller };

/// What a character template looks like and costs.
struct CharacterLook {
    std::string prefabName;  // the template's prefab name
    std::string displayName; // shown in the shop
    int price = 0;
    CharacterBuild build;
    HatStyle hat = HatStyle::None;
    engine::Color hatColor, shirtColor, pantColor, glovesColor, overallColor, skinColor;
    bool overall = false; // wears an overall over shirt and trousers
};

struct ColliderSettings {
    enum class Shape { Box, Sphere, Capsule } shape = Shape::Box;
    engine::Vec3 center{0};
    engine::Vec3 size{1}; // box: full size
    float radius = 0.5f;  // sphere and capsule
    float height = 1;     // capsule, along Y, caps included
};

/// Rotation limits of a bone's joint with its parent, degrees about the bone's X (bend), Y
/// (twist) and Z (sideways) axes. A zero range locks the axis.
struct BoneJointLimits {
    engine::Vec3 low{0};
    engine::Vec3 high{0};
    bool hinge = false; // only X moves (elbows and knees)
};

struct BoneSettings {
    std::string name;
    int parent = -1;          // bone index, -1: the Character object
    engine::Vec3 position{0}; // local pivot position in the stand pose
    ColliderSettings collider;
    float mass = 1;
    BoneJointLimits joint; // unused for the hips
};

struct PieceSettings {
    CharacterPart::Type part = CharacterPart::Type::Shirt;
    std::optional<engine::Color> fixedColor; // set: not a dressable part (shoes, eyes)
    int bone = 0;
    RigPartRenderer::Primitive primitive = RigPartRenderer::Primitive::Box;
    engine::Vec3 offset{0};
    engine::Vec3 size{1};
    engine::Quat rotation{1, 0, 0, 0};
};

struct RigSettings {
    std::array<BoneSettings, HumanoidRig::BoneCount> bones;
    std::vector<PieceSettings> pieces;
    // The fighter's upright capsule on the Character object.
    float capsuleRadius = 0.3f;
    float capsuleHeight = 1.8f;
    engine::Vec3 capsuleCenter{0, 0.9f, 0};
    engine::Vec3 crownPosition{0};       // under the head
    engine::Vec3 hatPosition{0};         // under the head
    engine::Vec3 attackPointPosition{0}; // under LowerArm.R
    float angularDrag = 0.5f;            // of every ragdoll body
    float drag = 0;                      // of every ragdoll body
    // Of every ragdoll body: a thrown fighter lands and stops where it falls rather than sliding
    // on (Bullet's 0.5 against the floor's 0.5 let it slide on while it was already standing up).
    float friction = 1.2f;
    int layer = HumanoidRig::kLayer;

    /// The rig of a build, with the pieces of a look's clothes.
    static RigSettings Make(const CharacterBuild& build, HatStyle hat, bool overall);
    float TotalMass() const;
};
