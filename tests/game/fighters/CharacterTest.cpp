// The character rig built from a template: bones, markers, stand pose, ragdoll switch and skins.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/FighterScene.h"
#include "game/fighters/Skin.h"

using namespace engine;
using fighter_test::FighterScene;

namespace {

class CharacterTest : public FighterScene {
protected:
    // The skin flag is set before the first Step, since dressing happens there and a later change
    // would miss it.
    Character* Copy(const std::string& templ = "Character_Rookie", bool randomSkin = true) {
        Object* o = Prefabs::Instantiate(templ);
        Character* c = o->GetComponent<Character>();
        c->SetIsRandomSkin(randomSkin);
        return c;
    }
    // Inactive parts count too. The list follows the hierarchy, so the results for a character and
    // its copy can be compared entry by entry.
    static std::vector<Material*> PartMaterials(Character* c) {
        std::vector<Material*> out;
        for (auto* p : c->object().GetComponentsInChildren<CharacterPart>(true))
            out.push_back(p->skinnedMeshRenderer()->sharedMaterial);
        return out;
    }
};

} // namespace

TEST_F(CharacterTest, EveryTemplateIsAHumanoidRigWithTheHipsFirstAndEveryLimbOffTheDefaultLayer) {
    for (const CharacterLook& look : CharacterLooks()) {
        SCOPED_TRACE(look.prefabName);
        Object* tpl = Prefabs::Get(look.prefabName);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->name, "Character");
        Character* c = tpl->GetComponent<Character>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->price, look.price);
        EXPECT_NE(tpl->GetComponent<Animator>(), nullptr);
        EXPECT_EQ(tpl->GetComponent<RigidBody>(), nullptr); // the top object carries no body
        const auto& bodies = c->rigidbodies();
        // A fatal check, because the loop below indexes bodies by bone number and would read past
        // the end of a shorter list.
        ASSERT_EQ(bodies.size(), size_t(HumanoidRig::BoneCount));
        for (int i = 0; i < HumanoidRig::BoneCount; ++i) {
            EXPECT_EQ(bodies[i]->object().name, HumanoidRig::kBones[i].name);
            EXPECT_EQ(bodies[i]->transform().localRotation(), math::Identity());
            if (look.prefabName == "Character_Rookie") { // the default build is the nominal pose
                EXPECT_NEAR(
                    math::Distance(bodies[i]->transform().localPosition(), HumanoidRig::kStandPositions[i]),
                    0, 1e-5f)
                    << bodies[i]->object().name;
            }
        }
        // Covers the whole hierarchy, so a collider added to any bone or marker on another layer
        // fails here with the object's name.
        tpl->ForEachDepthFirst([](Object& o) {
            if (o.GetComponent<Collider>()) {
                EXPECT_EQ(o.layer, HumanoidRig::kLayer) << o.name;
            }
        });
        ASSERT_TRUE(c->col);
        EXPECT_EQ(&c->col->object(), tpl);
        ASSERT_TRUE(c->crown);
        EXPECT_EQ(c->crown->name, "Crown");
        EXPECT_EQ(c->crown->parent()->name, "Head");
        ASSERT_NE(c->rightHand(), nullptr);
        EXPECT_EQ(c->leftHand(), c->rightHand());
        EXPECT_EQ(c->rightHand()->object().name, "Hand.R");
        // A set folds several parts of one type into one entry, so count gives 0 or 1 and can be
        // compared with a bool below.
        std::set<CharacterPart::Type> types;
        for (auto* p : tpl->GetComponentsInChildren<CharacterPart>(true))
            types.insert(p->type);
        for (auto t : {CharacterPart::Type::Shirt, CharacterPart::Type::Pant, CharacterPart::Type::Gloves,
                       CharacterPart::Type::Skin})
            EXPECT_TRUE(types.count(t));
        // Checked both ways: a look without a hat must have no hat part, just as a look with one
        // must have it.
        EXPECT_EQ(types.count(CharacterPart::Type::Hat), look.hat != HatStyle::None);
        EXPECT_EQ(types.count(CharacterPart::Type::Overall), look.overall);
    }
}

TEST_F(CharacterTest, TheTemplatesLookClearlyDifferent) {
    const auto& looks = CharacterLooks();
    ASSERT_GE(looks.size(), 6u);
    EXPECT_EQ(looks.front().price, 0);
    std::set<HatStyle> hats;
    for (size_t i = 0; i < looks.size(); ++i) {
        hats.insert(looks[i].hat);
        if (i) {
            // Strictly rising from the free first look, so two looks at the same price, or a table
            // out of price order, fail.
            EXPECT_GT(looks[i].price, looks[i - 1].price);
        }
        // With j below i each pair is compared once: six looks give 15 pairs.
        for (size_t j = 0; j < i; ++j) {
            const auto &a = looks[i], &b = looks[j];
            const bool sameBuild = a.build.height == b.build.height && a.build.width == b.build.width &&
                                   a.build.head == b.build.head;
            // A pair fails only when build, hat and shirt colour all match, so a difference in any
            // one of them is enough.
            EXPECT_FALSE(sameBuild && a.hat == b.hat && a.shirtColor == b.shirtColor)
                << a.displayName << " and " << b.displayName;
        }
    }
    EXPECT_GE(hats.size(), 5u);
    // Builds show in the rig: the tall template stands taller than the tiny one.
    const float tall = RigSettings::Make(looks[2].build, looks[2].hat, false).capsuleHeight;
    // Both looks are picked by their place in the table, third and last, so reordering it changes
    // which builds are compared.
    const float tiny = RigSettings::Make(looks.back().build, looks.back().hat, false).capsuleHeight;
    EXPECT_GT(tall, tiny + 0.2f);
}

TEST_F(CharacterTest, StartRecordsTheStandPoseAndMakesTheRagdollKinematic) {
    Character* c = Copy();
    // The head is moved before the first Step, so the recorded pose must come from this copy's own
    // bones; reading it from the template would miss the shift.
    c->rigidbodies()[HumanoidRig::Head]->transform().SetLocalPosition({0, 0.5f, 0.01f});
    Step();
    ASSERT_EQ(c->bonePos.size(), size_t(HumanoidRig::BoneCount));
    ASSERT_EQ(c->boneRots.size(), size_t(HumanoidRig::BoneCount));
    EXPECT_EQ(c->bonePos[HumanoidRig::Head], Vec3(0, 0.5f, 0.01f));
    const Object* tplHips = Prefabs::Get("Character_Rookie")->FindChild("Hips");
    // The hips were not moved, so their recorded pose must still equal the template's.
    EXPECT_EQ(c->bonePos[HumanoidRig::Hips], tplHips->transform().localPosition());
    EXPECT_EQ(c->boneRots[HumanoidRig::Hips], tplHips->transform().localRotation());
    for (auto& b : c->rigidbodies())
        EXPECT_TRUE(b->isKinematic());
}

TEST_F(CharacterTest, SetRagdollSwitchesOnlyTheBodiesNotTheAnimator) {
    Character* c = Copy();
    Step();
    c->SetRagdoll(true);
    for (auto& b : c->rigidbodies()) {
        // Both flags matter: a body that is no longer kinematic but is left out of the simulation
        // would not fall.
        EXPECT_FALSE(b->isKinematic());
        EXPECT_TRUE(b->simulated());
    }
    c->SetRagdoll(false);
    for (auto& b : c->rigidbodies())
        EXPECT_TRUE(b->isKinematic());
    EXPECT_TRUE(c->GetComponent<Animator>()->enabled());
}

TEST_F(CharacterTest, AStoredBodyListIsUsedAsItStands) {
    Character* c = Copy();
    Object* rig = &c->object();
    RigidBody* shin =
        rig->FindChild("Hips")->FindChild("UpperLeg.R")->FindChild("LowerLeg.R")->GetComponent<RigidBody>();
    RigidBody* hips = rig->FindChild("Hips")->GetComponent<RigidBody>();
    // Shorter than the full rig and with the hips second, so a fresh lookup, which puts the hips
    // first, could not pass for the stored list. It is stored before Step so that start-up finds
    // it.
    c->SetRigidbodies({shin, hips});
    Step();
    ASSERT_EQ(c->rigidbodies().size(), 2u);
    EXPECT_EQ(c->rigidbodies()[0].get(), shin);
    EXPECT_EQ(c->rigidbodies()[1].get(), hips);
    // The stand pose has one entry for each listed body, not one for each bone of the rig.
    EXPECT_EQ(c->bonePos.size(), 2u);
    // Copies keep the stored list, pointing at their own bones.
    Character* copy = Object::Instantiate(*rig)->GetComponent<Character>();
    ASSERT_EQ(copy->rigidbodies().size(), 2u);
    // Had the copy kept the source's pointers, this body would sit under the source rig and the
    // check would fail.
    EXPECT_TRUE(copy->rigidbodies()[0]->object().IsChildOf(copy->object()));
    EXPECT_EQ(copy->rigidbodies()[0]->object().name, "LowerLeg.R");
}

TEST_F(CharacterTest, TheBodyListIsLookedUpAgainOnceEveryBodyInItIsGone) {
    Character* c = Copy();
    Object* rig = &c->object();
    RigidBody* shin =
        rig->FindChild("Hips")->FindChild("UpperLeg.R")->FindChild("LowerLeg.R")->GetComponent<RigidBody>();
    // With a single body in the list, destroying the shin leaves no live entry, which is what
    // brings on the new lookup.
    c->SetRigidbodies({shin});
    Step();
    ASSERT_EQ(c->rigidbodies().size(), 1u);
    EXPECT_EQ(c->rigidbodies()[0].get(), shin);
    Object::Destroy(&shin->object());
    Step();
    // The shin is gone: every body left in the rig, the hips first.
    const auto& bodies = c->rigidbodies();
    // One less than the full rig, because only the shin's own body went with its object.
    ASSERT_EQ(bodies.size(), size_t(HumanoidRig::BoneCount) - 1);
    EXPECT_EQ(bodies[0]->object().name, "Hips");
    // A list stored again is used at once.
    RigidBody* hips = bodies[0].get();
    // No Step follows, so the getter must return the new list straight away instead of the one it
    // looked up before.
    c->SetRigidbodies({hips});
    ASSERT_EQ(c->rigidbodies().size(), 1u);
    EXPECT_EQ(c->rigidbodies()[0].get(), hips);
}

// The bodies' transforms are kept beside the list: every change to the list or its bodies shows in
// them at once (asked twice, so that the kept answer is the one checked).
TEST_F(CharacterTest, TheBodyTransformsFollowTheBodyListAndItsBodies) {
    Character* c = Copy();
    Object* rig = &c->object();
    Object* hipsObject = rig->FindChild("Hips");
    RigidBody* shin = hipsObject->FindChild("UpperLeg.R")->FindChild("LowerLeg.R")->GetComponent<RigidBody>();
    Step();
    // Rebuilds the expected transforms from the current body list at each call. A missing body
    // stays in as null, so later entries keep their index, and the hips transform must equal the
    // first entry, or null for an empty list.
    auto follows = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int ask = 0; ask < 2; ++ask) {
            std::vector<Transform*> fresh;
            for (const auto& b : c->rigidbodies())
                fresh.push_back(b ? &b->transform() : nullptr);
            EXPECT_EQ(c->bodyTransforms(), fresh);
            EXPECT_EQ(c->hipsTransform(), fresh.empty() ? nullptr : fresh.front());
        }
    };
    follows("as built");
    EXPECT_EQ(c->hipsTransform(), &hipsObject->transform());
    Object::Destroy(shin); // the body only: its entry reads null
    Step();
    follows("a body removed");
    // The list now starts with a thigh, so hipsTransform gives the thigh's transform: it follows
    // the first entry, not the bone named Hips.
    c->SetRigidbodies({hipsObject->FindChild("UpperLeg.L")->GetComponent<RigidBody>()});
    follows("a list stored");
    // The rest of the rig hangs under the hips, so the lookup that follows finds no body and both
    // answers come back empty.
    Object::Destroy(hipsObject); // every body of the list goes
    Step();
    follows("every body gone");
    EXPECT_EQ(c->hipsTransform(), nullptr);
}

TEST_F(CharacterTest, ACopyThatKeepsItsSkinShowsTheExactMaterialsOfItsSource) {
    Character* source = Copy();
    Step(); // dressed at random
    // Taken after the random dressing, so the copy is held against what the source wears now, not
    // against the template's materials.
    const auto dressed = PartMaterials(source);
    Object* copy = Object::Instantiate(source->object());
    // Cleared before the copy's first Step; otherwise its start-up would dress it at random again.
    copy->GetComponent<Character>()->SetIsRandomSkin(false);
    Step();
    EXPECT_EQ(PartMaterials(copy->GetComponent<Character>()), dressed);

    // Dressing at random draws each part from its own list.
    std::set<Material*> shirts;
    // One copy shows a single draw, so twenty are dressed and their shirts gathered. More than one
    // distinct material proves that the draw varies.
    for (int i = 0; i < 20; ++i) {
        Character* c = Copy();
        Step();
        for (auto* p : c->object().GetComponentsInChildren<CharacterPart>(true))
            if (p->type == CharacterPart::Type::Shirt)
                shirts.insert(p->skinnedMeshRenderer()->sharedMaterial);
    }
    EXPECT_GT(shirts.size(), 1u);
    for (Material* m : shirts) {
        bool listed = false;
        for (Material* s : GameConfig::instance()->characterSkinData.shirts)
            listed = listed || s == m;
        EXPECT_TRUE(listed) << m->name;
    }
}

TEST_F(CharacterTest, ApplySkinIgnoresAnIndexOutsideTheList) {
    Character* c = Copy();
    Step();
    CharacterPart* shirt = nullptr;
    for (auto* p : c->object().GetComponentsInChildren<CharacterPart>(true))
        if (p->type == CharacterPart::Type::Shirt) shirt = p;
    ASSERT_NE(shirt, nullptr);
    const auto& shirts = GameConfig::instance()->characterSkinData.shirts;
    // Starting from index 1 rather than 0 means that a bad index falling back to the first shirt
    // would show up below.
    shirt->ApplySkin(1);
    EXPECT_EQ(shirt->skinnedMeshRenderer()->sharedMaterial, shirts[1]);
    // The size is the first index past the end and -1 the last one before the start, so both edges
    // of the range are tried.
    shirt->ApplySkin(static_cast<int>(shirts.size()));
    shirt->ApplySkin(-1);
    EXPECT_EQ(shirt->skinnedMeshRenderer()->sharedMaterial, shirts[1]);
}

TEST_F(CharacterTest, ASkinAppliesEveryEntryOfTheSetItDraws) {
    Object* o = Object::Create("Look");
    auto* a = Object::Create("A", o)->AddComponent<MeshRenderer>();
    auto* b = Object::Create("B", o)->AddComponent<SkinnedMeshRenderer>();
    // The materials live on the stack and are compared by address, so they must outlast the Step
    // and the checks.
    Material red(Shading::Lit, Color::Red()), blue(Shading::Lit, Color::Blue());
    // Inactive while the component is added and filled, so that its start-up runs only once
    // skinDatas holds the set.
    o->SetActive(false);
    auto* skin = o->AddComponent<Skin>();
    Skin::SkinData set;
    set.skins.push_back({a, nullptr, &red});
    set.skins.push_back({nullptr, b, &blue});
    set.skins.push_back({nullptr, nullptr, &red}); // neither renderer: nothing happens
    // With only one set to draw from, the random choice has a single outcome and the checks need
    // no seed.
    skin->skinDatas.push_back(set);
    o->SetActive(true);
    Step();
    EXPECT_EQ(a->sharedMaterial, &red);
    EXPECT_EQ(b->sharedMaterial, &blue);
}
