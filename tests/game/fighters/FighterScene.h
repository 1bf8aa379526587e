#pragma once
// A small match floor in a real physics world: a "Ground" floor on the default layer, fighters
// built from a root body, an Interactive, an AnimationController and a copy of a character
// template, ticked by hand at 60 frames per second.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/AnimationController.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/HumanoidRig.h"
#include "game/fighters/Interactive.h"
#include "game/match/GameConfig.h"
#include "support/WorldFixture.h"

namespace fighter_test {

class FighterScene : public testing_support::WorldTest {
protected:
    void SetUp() override {
        engine::Physics::ResetSettings();
        RegisterCharacterTemplates();
        ASSERT_NE(GameConfig::instance(), nullptr);
        floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, "Ground");
    }
    void TearDown() override { engine::Physics::ResetSettings(); }

    /// A static box collider on `layer` with a tag.
    engine::Object* Box(const std::string& name, engine::Vec3 center, engine::Vec3 size,
                        const std::string& tag = "Untagged", int layer = 0) {
        engine::Object* o = engine::Object::Create(name);
        o->tag = tag;
        o->layer = layer;
        o->transform().SetPosition(center);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }

    /// A fighter standing at `pos`, its start-up routine not yet run (call Settle()).
    Interactive* Fighter(engine::Vec3 pos, const std::string& name = "Fighter",
                         const std::string& templ = "Character_Rookie") {
        engine::Object* root = engine::Object::Create(name);
        root->layer = HumanoidRig::kLayer;
        root->transform().SetPosition(pos);
        auto* body = root->AddComponent<engine::RigidBody>();
        body->SetMass(50);
        auto* fighter = root->AddComponent<Interactive>();
        root->AddComponent<AnimationController>();
        engine::Object* rig = engine::Prefabs::Instantiate(templ, root);
        EXPECT_NE(rig, nullptr) << templ;
        return fighter;
    }

    /// Runs the start-up routines (0.1 s) and lets the fighters settle on the floor.
    void Settle(float seconds = 0.3f) { Run(seconds); }
    void Run(float seconds) { Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    static engine::RigidBody* Hips(Interactive* f) { return f->character()->rigidbodies().front().get(); }

    /// Knocks `f` down with a hazard hit of no force, then pins its ragdoll (kinematic, out of the
    /// world) with the hips `height` above the floor at (x, z).
    void KnockDownAndPin(Interactive* f, float height, float x = 0, float z = 0) {
        f->AddForceExternal(engine::Vec3(0), 0);
        f->character()->SetRagdoll(false);
        Hips(f)->transform().SetPosition({x, height, z});
    }

    engine::Object* floor = nullptr;
};

} // namespace fighter_test
