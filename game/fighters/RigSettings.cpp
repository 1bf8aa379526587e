/*
 * Computes a character's rig from a few proportions: bones with colliders, masses and joint
 * limits, the upright capsule, the attachment points and the visible pieces. Make first works out
 * the segment lengths and then derives colliders and pieces from the same numbers, so that what is
 * seen matches what collides. Small helpers fill the settings structures. AddHat also reports how
 * high the hat reaches, which the crown's position depends on.
 */
#include "game/fighters/RigSettings.h"

#include <algorithm>

using engine::Color;
using engine::Vec3;
using P = RigPartRenderer::Primitive;
using T = CharacterPart::Type;
using namespace HumanoidRig;

namespace {

// Name and parent come from the kBones table, so index must be the slot in which the caller stores
// the result. Leaving out the joint keeps the default limits, as for the hips.
BoneSettings MakeBone(int index, Vec3 pos, ColliderSettings col, float mass, BoneJointLimits joint = {}) {
    BoneSettings b;
    b.name = std::string(kBones[index].name);
    b.parent = kBones[index].parent;
    b.position = pos;
    b.collider = col;
    b.mass = mass;
    b.joint = joint;
    return b;
}

ColliderSettings Box(Vec3 center, Vec3 size) {
    ColliderSettings c;
    c.shape = ColliderSettings::Shape::Box;
    c.center = center;
    c.size = size;
    return c;
}
ColliderSettings Sphere(Vec3 center, float r) {
    ColliderSettings c;
    c.shape = ColliderSettings::Shape::Sphere;
    c.center = center;
    c.radius = r;
    return c;
}
ColliderSettings Capsule(Vec3 center, float r, float h) {
    ColliderSettings c;
    c.shape = ColliderSettings::Shape::Capsule;
    c.center = center;
    c.radius = r;
    // A capsule cannot be shorter than its two round ends, so r = 0.05 with h = 0.06 gives a
    // height of 0.1.
    c.height = std::max(h, 2 * r);
    return c;
}

PieceSettings Piece(T part, int bone, P prim, Vec3 offset, Vec3 size) {
    PieceSettings p;
    p.part = part;
    p.bone = bone;
    p.primitive = prim;
    p.offset = offset;
    p.size = size;
    return p;
}
// Filed under Skin like an ordinary piece; fixedColor alone sets it apart.
PieceSettings Fixed(Color c, int bone, P prim, Vec3 offset, Vec3 size) {
    PieceSettings p = Piece(T::Skin, bone, prim, offset, size);
    p.fixedColor = c;
    return p;
}

// Hat pieces, placed relative to the hat object on top of the head; bone -1 means the hat.
void AddHat(std::vector<PieceSettings>& out, HatStyle hat, float s, float& top) {
    auto add = [&](P prim, Vec3 off, Vec3 size) {
        out.push_back(Piece(T::Hat, -1, prim, off * s, size * s));
        // Keeps the highest upper edge so far, measured from the hat's origin. The top hat's tall
        // cylinder gives 0.15 + 0.3 / 2 = 0.3 at scale one.
        top = std::max(top, (off.y + size.y * 0.5f) * s);
    };
    switch (hat) {
    // Adds no piece, so top stays at the caller's 0.
    case HatStyle::None:
        break;
    case HatStyle::Cap:
        add(P::Sphere, {0, -0.03f, 0}, {0.28f, 0.16f, 0.28f});
        // The peak points along +z, the side on which the eyes are placed.
        add(P::Box, {0, -0.04f, 0.15f}, {0.2f, 0.02f, 0.14f});
        break;
    case HatStyle::TopHat:
        add(P::Cylinder, {0, 0.0f, 0}, {0.38f, 0.02f, 0.38f});
        add(P::Cylinder, {0, 0.15f, 0}, {0.22f, 0.3f, 0.22f});
        break;
    case HatStyle::Beanie:
        add(P::Sphere, {0, -0.02f, 0}, {0.29f, 0.2f, 0.29f});
        add(P::Sphere, {0, 0.1f, 0}, {0.07f, 0.07f, 0.07f});
        break;
    case HatStyle::Helmet:
        add(P::Sphere, {0, -0.08f, 0}, {0.32f, 0.28f, 0.32f});
        add(P::Box, {0, -0.12f, 0.13f}, {0.26f, 0.05f, 0.08f});
        add(P::Box, {0, 0.04f, 0}, {0.04f, 0.08f, 0.3f});
        break;
    case HatStyle::Cone:
        add(P::Cylinder, {0, 0.0f, 0}, {0.42f, 0.02f, 0.42f});
        // Each step starts 0.01 below the top of the one beneath (0.11 against 0.12, then 0.22
        // against 0.23), so no gap shows between them.
        add(P::Cylinder, {0, 0.06f, 0}, {0.24f, 0.12f, 0.24f});
        add(P::Cylinder, {0, 0.17f, 0}, {0.16f, 0.12f, 0.16f});
        add(P::Cylinder, {0, 0.27f, 0}, {0.08f, 0.1f, 0.08f});
        break;
    case HatStyle::StrawHat:
        add(P::Cylinder, {0, 0.0f, 0}, {0.56f, 0.02f, 0.56f});
        add(P::Cylinder, {0, 0.06f, 0}, {0.25f, 0.12f, 0.25f});
        break;
    case HatStyle::Propeller:
        add(P::Sphere, {0, -0.02f, 0}, {0.29f, 0.2f, 0.29f});
        add(P::Cylinder, {0, 0.1f, 0}, {0.02f, 0.06f, 0.02f});
        add(P::Box, {0, 0.13f, 0}, {0.32f, 0.01f, 0.05f});
        break;
    }
}

} // namespace

RigSettings RigSettings::Make(const CharacterBuild& build, HatStyle hat, bool overall) {
    const float h = build.height, w = build.width, hd = build.head, l = build.limbs, b = build.belly;
    const float upperLeg = 0.45f * h, lowerLeg = 0.45f * h, torso = 0.45f * h;
    const float upperArm = 0.3f * h, lowerArm = 0.3f * h;
    // The 0.05 equals the drop from the hips to the upper legs, which puts the end of the legs at
    // y = 0. At height 1 the hips are at 0.95, and 0.95 - 0.05 - 0.45 - 0.45 = 0.
    const float hipsY = 0.05f + upperLeg + lowerLeg;
    // Keeps the arms just clear of the chest. With w and l at 1 the shoulder is at 0.24, and the
    // arm capsule of radius 0.055 begins at 0.185, outside the chest's half width of 0.18.
    const float shoulder = 0.18f * w + 0.06f * l;
    const float headR = 0.13f * hd;

    RigSettings r;
    // Bone positions are relative to the parent bone, so a change here carries the whole body
    // along. Belly enters only the depth of the boxes, not their width.
    r.bones[Hips] = MakeBone(Hips, {0, hipsY, 0}, Box({0, 0, 0}, {0.34f * w, 0.2f, 0.22f * w * b}), 1.0f);
    r.bones[Spine] =
        MakeBone(Spine, {0, 0.1f, 0}, Box({0, torso * 0.5f, 0}, {0.36f * w, torso, 0.22f * w * b}), 1.0f,
                 {{-30, -30, -20}, {40, 30, 20}});
    r.bones[Head] = MakeBone(Head, {0, torso + 0.03f, 0}, Sphere({0, headR + 0.01f, 0}, headR), 0.6f,
                             {{-40, -60, -30}, {40, 60, 30}});
    // Serves both arms unchanged because the y and z ranges are symmetric; a lopsided range would
    // need mirroring for one side. The same holds for the hip limits below.
    const BoneJointLimits shoulderJoint{{-120, -45, -80}, {60, 45, 80}};
    // The elbow's range is negative and the knee's positive, so arms and legs fold in opposite
    // directions from straight.
    const BoneJointLimits elbow{{-140, 0, 0}, {0, 0, 0}, true};
    r.bones[UpperArmL] =
        MakeBone(UpperArmL, {-shoulder, torso - 0.04f, 0},
                 Capsule({0, -upperArm * 0.5f, 0}, 0.055f * l, upperArm), 0.4f, shoulderJoint);
    r.bones[LowerArmL] = MakeBone(LowerArmL, {0, -upperArm, 0},
                                  Capsule({0, -lowerArm * 0.5f, 0}, 0.05f * l, lowerArm), 0.3f, elbow);
    r.bones[UpperArmR] =
        MakeBone(UpperArmR, {shoulder, torso - 0.04f, 0},
                 Capsule({0, -upperArm * 0.5f, 0}, 0.055f * l, upperArm), 0.4f, shoulderJoint);
    r.bones[LowerArmR] = MakeBone(LowerArmR, {0, -upperArm, 0},
                                  Capsule({0, -lowerArm * 0.5f, 0}, 0.05f * l, lowerArm), 0.3f, elbow);
    const BoneJointLimits hip{{-100, -30, -40}, {30, 30, 40}};
    const BoneJointLimits knee{{0, 0, 0}, {130, 0, 0}, true};
    r.bones[UpperLegL] = MakeBone(UpperLegL, {-0.1f * w, -0.05f, 0},
                                  Capsule({0, -upperLeg * 0.5f, 0}, 0.075f * l, upperLeg), 0.6f, hip);
    r.bones[LowerLegL] = MakeBone(LowerLegL, {0, -upperLeg, 0},
                                  Capsule({0, -lowerLeg * 0.5f, 0}, 0.065f * l, lowerLeg), 0.5f, knee);
    r.bones[UpperLegR] = MakeBone(UpperLegR, {0.1f * w, -0.05f, 0},
                                  Capsule({0, -upperLeg * 0.5f, 0}, 0.075f * l, upperLeg), 0.6f, hip);
    r.bones[LowerLegR] = MakeBone(LowerLegR, {0, -upperLeg, 0},
                                  Capsule({0, -lowerLeg * 0.5f, 0}, 0.065f * l, lowerLeg), 0.5f, knee);

    // Adds up the chain from the ground to the top of the head sphere: with height and head at 1,
    // 0.95 + 0.1 + 0.45 + 0.03 + 0.26 + 0.01 = 1.8. A changed bone offset above must be changed
    // here too.
    const float headTop = hipsY + 0.1f + torso + 0.03f + 2 * headR + 0.01f;
    r.capsuleHeight = headTop;
    // Half the height puts the capsule's lower end at y = 0, level with the soles.
    r.capsuleCenter = {0, headTop * 0.5f, 0};
    // A width of 1 gives 0.26, while a width of 2 would give 0.52 and is held at 0.4.
    r.capsuleRadius = std::clamp(0.26f * w, 0.22f, 0.4f);
    // This is 0.01 below the top of the head sphere, so the hat sits slightly sunk in.
    r.hatPosition = {0, 2 * headR, 0};
    // The same offset as the gloves have on the forearms, so an attack is centred on the fist.
    r.attackPointPosition = {0, -lowerArm, 0};

    auto& ps = r.pieces;
    // Skin: head, neck and forearms.
    ps.push_back(Piece(T::Skin, Head, P::Sphere, {0, headR + 0.01f, 0}, Vec3(2 * headR)));
    // Reaches 0.03 below the head's origin, exactly the gap between it and the top of the chest.
    ps.push_back(Piece(T::Skin, Head, P::Cylinder, {0, 0, 0}, {0.09f, 0.06f, 0.09f}));
    for (int fore : {LowerArmL, LowerArmR})
        ps.push_back(Piece(T::Skin, fore, P::Capsule, {0, -lowerArm * 0.45f, 0},
                           {0.09f * l, lowerArm * 0.9f, 0.09f * l}));
    // Shirt: chest and sleeves.
    ps.push_back(Piece(T::Shirt, Spine, P::Box, {0, torso * 0.5f, 0}, {0.36f * w, torso, 0.22f * w * b}));
    // The sleeve is 0.06 longer than the arm and so overlaps the joint by 0.03 at either end,
    // which covers the seam when the arm bends.
    for (int arm : {UpperArmL, UpperArmR})
        ps.push_back(Piece(T::Shirt, arm, P::Capsule, {0, -upperArm * 0.5f, 0},
                           {0.12f * l, upperArm + 0.06f, 0.12f * l}));
    // Trousers.
    ps.push_back(Piece(T::Pant, Hips, P::Box, {0, 0, 0}, {0.35f * w, 0.2f, 0.23f * w * b}));
    for (int leg : {UpperLegL, UpperLegR})
        ps.push_back(Piece(T::Pant, leg, P::Capsule, {0, -upperLeg * 0.5f, 0},
                           {0.16f * l, upperLeg + 0.08f, 0.16f * l}));
    // Covers the shin from 0.03 to 0.93 of its length; the shoe takes over from there.
    for (int leg : {LowerLegL, LowerLegR})
        ps.push_back(Piece(T::Pant, leg, P::Capsule, {0, -lowerLeg * 0.48f, 0},
                           {0.13f * l, lowerLeg * 0.9f, 0.13f * l}));
    // Gloves.
    for (int fore : {LowerArmL, LowerArmR})
        ps.push_back(Piece(T::Gloves, fore, P::Sphere, {0, -lowerArm, 0}, Vec3(0.11f * l)));
    if (overall) {
        // The overall's boxes are slightly larger than the clothes beneath (0.38 against 0.36
        // wide), because faces in the same plane would flicker.
        ps.push_back(
            Piece(T::Overall, Spine, P::Box, {0, torso * 0.3f, 0}, {0.38f * w, torso * 0.6f, 0.24f * w * b}));
        ps.push_back(Piece(T::Overall, Hips, P::Box, {0, 0.01f, 0}, {0.37f * w, 0.23f, 0.25f * w * b}));
        // The straps run from 0.6 to 1.0 of the torso's height, starting where the bib ends.
        for (float x : {-0.12f, 0.12f})
            ps.push_back(Piece(T::Overall, Spine, P::Box, {x * w, torso * 0.8f, 0},
                               {0.05f, torso * 0.4f, 0.25f * w * b}));
    }
    // Details that are never re-dressed: shoes and eyes.
    const Color shoes(0.18f, 0.14f, 0.12f), eyes(0.05f, 0.05f, 0.08f);
    // The box is 0.08 high and centred 0.04 above the end of the leg, so its sole lies exactly
    // there. The shift in z makes the toes stick out further than the heel.
    for (int leg : {LowerLegL, LowerLegR})
        ps.push_back(Fixed(shoes, leg, P::Box, {0, -lowerLeg + 0.04f, 0.04f}, {0.13f * l, 0.08f, 0.24f}));
    // At head scale 1 an eye's centre is about 0.123 from the head's centre, inside the radius of
    // 0.13, so the eye is partly sunk and stands out by about 0.01.
    for (float x : {-0.045f, 0.045f})
        ps.push_back(
            Fixed(eyes, Head, P::Sphere, Vec3(x * hd, headR * 1.15f, headR * 0.88f), Vec3(0.035f * hd)));

    float hatTop = 0;
    AddHat(ps, hat, hd, hatTop);
    // Needs hatTop, so it must follow AddHat. With a top hat at head scale 1 the crown sits at
    // 0.26 + 0.3 + 0.06 = 0.62 above the head's origin; bareheaded it sits at 0.32.
    r.crownPosition = {0, 2 * headR + hatTop + 0.06f, 0};
    return r;
}

// Make's masses do not depend on the build, so its rigs all total 6.2: 2.6 for hips, spine and
// head, 1.4 for the arms and 2.2 for the legs.
float RigSettings::TotalMass() const {
    float m = 0;
    for (const auto& b : bones)
        m += b.mass;
    return m;
}
