/*
 * Holds the table of character looks and turns a look plus rig settings into an object tree.
 * RegisterCharacterTemplates stores one builder per look; when a prefab is built, its builder
 * makes the settings and calls BuildCharacter. That creates the bones first, because the crown,
 * attack point, hat and drawn pieces all refer to them, then adds physics and lets Character find
 * its crown and capsule. Materials are shared by name, so a name must always stand for one colour.
 */
#include "game/fighters/CharacterTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "game/arena/ArenaTemplates.h"
#include "game/fighters/AttackPoint.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/Crown.h"
#include "game/fighters/RigPartRenderer.h"
#include "game/fighters/RigPhysics.h"

using engine::Color;
using engine::Object;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xD63A3A gives red 214/255, about 0.84, and green and
// blue 58/255, about 0.23.
Color Hex(unsigned rgb) {
    return Color(((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f);
}

// Colours are passed as 0xRRGGBB. The prefab name is derived from the display name, so names must
// be unique in the table. A look without an overall leaves the last two arguments out and stores
// black as its unused overall colour.
CharacterLook Look(const char* name, int price, CharacterBuild build, HatStyle hat, unsigned hatC,
                   unsigned shirt, unsigned pant, unsigned gloves, unsigned skin, bool overall = false,
                   unsigned overallC = 0) {
    CharacterLook l;
    l.prefabName = std::string("Character_") + name;
    l.displayName = name;
    l.price = price;
    l.build = build;
    l.hat = hat;
    l.hatColor = Hex(hatC);
    l.shirtColor = Hex(shirt);
    l.pantColor = Hex(pant);
    l.glovesColor = Hex(gloves);
    l.skinColor = Hex(skin);
    l.overall = overall;
    l.overallColor = Hex(overallC);
    return l;
}

const char* PartName(CharacterPart::Type t) {
    switch (t) {
    case CharacterPart::Type::Hat:
        return "Hat";
    case CharacterPart::Type::Shirt:
        return "Shirt";
    case CharacterPart::Type::Pant:
        return "Pants";
    case CharacterPart::Type::Gloves:
        return "Gloves";
    case CharacterPart::Type::Overall:
        return "Overall";
    case CharacterPart::Type::Skin:
        return "Skin";
    }
    return "Part";
}

Color PartColor(const CharacterLook& look, CharacterPart::Type t) {
    switch (t) {
    case CharacterPart::Type::Hat:
        return look.hatColor;
    case CharacterPart::Type::Shirt:
        return look.shirtColor;
    case CharacterPart::Type::Pant:
        return look.pantColor;
    case CharacterPart::Type::Gloves:
        return look.glovesColor;
    case CharacterPart::Type::Overall:
        return look.overallColor;
    case CharacterPart::Type::Skin:
        return look.skinColor;
    }
    return Color::White();
}

// A plain material by name, made once per World and shared by every template that uses it.
engine::Material* ColorMaterial(const std::string& name, const Color& color,
                                engine::Shading shading = engine::Shading::Lit) {
    // A material found by name is returned as it is; the colour and shading passed in count only
    // for the first caller.
    if (auto* m = engine::Assets::Find<engine::Material>(name)) return m;
    auto m = std::make_unique<engine::Material>(shading, color);
    m->name = name;
    return engine::Assets::Add(std::move(m));
}

RigPartRenderer* RendererOn(Object& o, engine::Material* material) {
    auto* r = o.AddComponent<RigPartRenderer>();
    r->SetMaterial(material);
    return r;
}

} // namespace

const std::vector<CharacterLook>& CharacterLooks() {
    using H = HatStyle;
    // Keep the prices ascending, as the header promises this order. Empty braces keep the default
    // build.
    static const std::vector<CharacterLook> looks = {
        Look("Rookie", 0, {}, H::Cap, 0xD63A3A, 0x3D7BD9, 0x35507F, 0xF4F4F4, 0xF3D3B8),
        Look("Bruiser", 150, {0.95f, 1.3f, 0.95f, 1.35f, 1.35f}, H::Beanie, 0x3E8E4A, 0xC83F3F, 0x6B4A32,
             0x202024, 0xC98E62),
        Look("Beanpole", 300, {1.15f, 0.8f, 0.95f, 0.8f, 0.85f}, H::TopHat, 0x1E1E22, 0x7A45B0, 0x26262B,
             0xF4F4F4, 0xE8B894),
        Look("Knight", 500, {1.0f, 1.15f, 1.0f, 1.15f, 1.1f}, H::Helmet, 0xB9C0C8, 0x8A8F98, 0x7C7F86,
             0x8A8F98, 0xF3D3B8, true, 0xA9302E),
        Look("Wizard", 800, {1.05f, 0.9f, 1.1f, 0.9f, 1.0f}, H::Cone, 0x22315E, 0x2E62C9, 0x22315E, 0xF0D24A,
             0xE8B894, true, 0x7A45B0),
        Look("Farmer", 1200, {1.0f, 1.1f, 1.0f, 1.1f, 1.2f}, H::StrawHat, 0xE3C878, 0xC83F3F, 0x35507F,
             0x7A5232, 0x8E5B3A, true, 0x3B5E9A),
        Look("Chef", 1600, {1.0f, 1.05f, 1.05f, 1.0f, 1.3f}, H::TopHat, 0xF4F4F4, 0xEDEDED, 0x26262B,
             0xF4F4F4, 0x5E3B26),
        Look("Tiny", 2000, {0.8f, 0.9f, 1.35f, 0.9f, 1.0f}, H::Propeller, 0xF2C230, 0xEE8A2C, 0x2FA3A0,
             0xE86FA6, 0xF3D3B8),
    };
    return looks;
}

// Builds the tree from the top down. The top carries Character and the animator, the bones hang
// below it, and the dressed renderers are children of the top, except the hat, which sits on the
// head. The pieces of a renderer name the bones they follow, so one renderer can span several
// limbs.
Object* BuildCharacter(const CharacterLook& look, const RigSettings& s, Object* parent) {
    Object* top = parent ? Object::Create(std::string(HumanoidRig::kCharacterName), parent)
                         : engine::Prefabs::CreateTemplateRoot(std::string(HumanoidRig::kCharacterName));
    top->layer = s.layer;
    auto* character = top->AddComponent<Character>();
    character->price = look.price;
    auto* animator = top->AddComponent<engine::Animator>();
    animator->controller = "animation/Humanoid.controller.json";

    // Bones, in hierarchy order.
    Object* bones[HumanoidRig::BoneCount] = {};
    // A parent must come before its children in the settings, since bones[b.parent] is still null
    // until its own turn. A negative parent puts the bone directly under the top object.
    for (int i = 0; i < HumanoidRig::BoneCount; ++i) {
        const BoneSettings& b = s.bones[i];
        Object* o = Object::Create(b.name, b.parent < 0 ? top : bones[b.parent]);
        o->layer = s.layer;
        o->transform().SetLocalPosition(b.position);
        bones[i] = o;
    }
    Object* head = bones[HumanoidRig::Head];

    Object* crown = Object::Create(std::string(HumanoidRig::kCrownName), head);
    crown->transform().SetLocalPosition(s.crownPosition);
    crown->AddComponent<Crown>();
    crown->SetActive(false); // shown only on the leader, never on a fighter's first frames
    {
        auto* r = RendererOn(*crown, ColorMaterial("Crown Gold", Color(1.f, 0.8f, 0.15f)));
        using P = RigPartRenderer::Primitive;
        r->pieces.push_back({nullptr, P::Cylinder, {0, 0, 0}, {1, 0, 0, 0}, {0.24f, 0.08f, 0.24f}});
        // Five balls stand evenly on a circle of radius 0.11, 72 degrees apart: k = 0 lies at x
        // 0.11, z 0, and k = 1 at about x 0.034, z 0.105.
        for (int k = 0; k < 5; ++k) {
            const float a = k * 6.2831853f / 5;
            r->pieces.push_back({nullptr,
                                 P::Sphere,
                                 {0.11f * std::cos(a), 0.07f, 0.11f * std::sin(a)},
                                 {1, 0, 0, 0},
                                 engine::Vec3(0.05f)});
        }
    }

    // Hangs on the right lower arm, so the point moves with the punch; Character finds it by its
    // AttackPoint component.
    Object* hand = Object::Create(std::string(HumanoidRig::kAttackPointName), bones[HumanoidRig::LowerArmR]);
    hand->transform().SetLocalPosition(s.attackPointPosition);
    hand->AddComponent<AttackPoint>();

    // One dressed renderer per part type that has pieces; fixed details share one per colour.
    Object* hat = nullptr;
    std::vector<std::pair<Color, RigPartRenderer*>> details;
    RigPartRenderer* parts[6] = {};
    for (const PieceSettings& p : s.pieces) {
        RigPartRenderer* r = nullptr;
        Object* boneObject = p.bone >= 0 ? bones[p.bone] : nullptr;
        // A fixed colour takes precedence over the part type, and such pieces get no
        // CharacterPart, so RandomSkin leaves their material alone.
        if (p.fixedColor) {
            for (auto& [c, dr] : details)
                if (c == *p.fixedColor) r = dr;
            if (!r) {
                // The first fixed colour met is named Shoes and a later one Eyes, so the settings
                // must list the shoe pieces first and use no more than two fixed colours. The
                // materials carry no look name and are shared by all characters.
                Object* o = Object::Create(details.empty() ? "Shoes" : "Eyes", top);
                r = RendererOn(*o, ColorMaterial("Character " + o->name, *p.fixedColor));
                details.emplace_back(*p.fixedColor, r);
            }
        } else {
            // The enum value is the index, 0 to 5, which is why parts has six entries; a new part
            // type needs a larger array.
            const int t = static_cast<int>(p.part);
            if (!parts[t]) {
                Object* o;
                if (p.part == CharacterPart::Type::Hat) {
                    hat = o = Object::Create(std::string(HumanoidRig::kHatName), head);
                    o->transform().SetLocalPosition(s.hatPosition);
                } else {
                    o = Object::Create(PartName(p.part), top);
                }
                // The look's name is part of the material name, as in "Rookie Shirt", so two looks
                // never share a dressed material.
                parts[t] = RendererOn(
                    *o, ColorMaterial(look.displayName + " " + PartName(p.part), PartColor(look, p.part)));
                o->AddComponent<CharacterPart>()->type = p.part;
            }
            r = parts[t];
        }
        // A hat piece without a bone follows the hat object, and with it the hat offset on the
        // head. Other pieces without a bone keep a null transform.
        if (!boneObject && p.part == CharacterPart::Type::Hat) boneObject = hat;
        r->pieces.push_back(
            {boneObject ? &boneObject->transform() : nullptr, p.primitive, p.offset, p.rotation, p.size});
    }

    AddRigPhysics(*top, bones, s);
    // Runs last because it searches the finished tree; its search includes inactive objects, so it
    // finds the hidden crown.
    character->AsignData();
    return top;
}

void RegisterCharacterTemplates() {
    RegisterSplashTemplate(); // GameConfig names it beside the characters
    // All looks are registered together, so finding the first one means the rest are there too.
    if (engine::Prefabs::HasBuilder(CharacterLooks().front().prefabName)) return;
    for (const CharacterLook& look : CharacterLooks()) {
        // The look is captured by copy, and the settings are made afresh on each build.
        engine::Prefabs::RegisterBuilder(look.prefabName, [look]() {
            return BuildCharacter(look, RigSettings::Make(look.build, look.hat, look.overall), nullptr);
        });
    }
}
