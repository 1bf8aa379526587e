// Name tags of the computer fighters: random names and flags from the configuration, a fixed tilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/GameConfig.h"
#include "game/match/Identity.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class IdentityTest : public testing_support::WorldTest {
protected:
    // A fighter whose tag carries the name text and the flag image on children.
    Identity* NewTag(const char* name) {
        Object* tag = Object::Create(name);
        Object::Create("name", tag)->AddComponent<ui::Text>();
        Object::Create("flag", tag)->AddComponent<ui::Image>();
        return tag->AddComponent<Identity>();
    }
};

TEST_F(IdentityTest, TagsDrawNamesAndFlagsWithReplacementAndShowThem) {
    GameConfig* cfg = GameConfig::instance();
    ASSERT_NE(cfg, nullptr);
    ASSERT_FALSE(cfg->playerData.flags.empty());
    // Replaces the loaded names in memory with three, so that ten tags are bound to share some.
    cfg->playerData.names = {"ann", "bob", "cid"};
    Random::InitState(7);
    std::vector<Identity*> tags;
    for (int i = 0; i < 10; ++i)
        tags.push_back(NewTag("enemy"));
    // The tags draw their identity at start, which happens within this step. Before it they have
    // nothing to show.
    Step();
    std::set<std::string> names;
    for (Identity* t : tags) {
        const auto& d = t->data();
        names.insert(d.username);
        ASSERT_TRUE(t->playerName);
        EXPECT_EQ(t->playerName->text, d.username);
        ASSERT_TRUE(d.flag);
        ASSERT_TRUE(t->playerCountry && t->playerCountry->sprite);
        // The sprite on screen must wrap the same texture the tag drew, not merely one that looks
        // alike.
        EXPECT_EQ(t->playerCountry->sprite->texture, d.flag);
    }
    // Ten tags share three names: every tag has one, and the draws vary.
    const std::set<std::string> given{"ann", "bob", "cid"};
    // std::includes needs both ranges sorted, which a std::set gives. It holds when each drawn
    // name is one of the three.
    EXPECT_TRUE(std::includes(given.begin(), given.end(), names.begin(), names.end()));
    EXPECT_GE(names.size(), 2u);
    const std::string first = tags[0]->data().username;
    Step(5);
    EXPECT_EQ(tags[0]->data().username, first); // drawn once, at start
}

TEST_F(IdentityTest, TheTagKeepsOneTiltWhateverWayTheFighterFaces) {
    Object* fighter = Object::Create("fighter");
    fighter->transform().SetEulerAngles({0, 120, 0});
    Identity* tag = NewTag("tag");
    tag->object().SetParent(fighter);
    Step();
    // The tilt is measured in world space, so the tag's local rotation has to cancel the fighter's
    // turn, first 120 degrees and then -30.
    EXPECT_NEAR(math::Angle(tag->transform().rotation(), math::Euler(-45, 0, 0)), 0.f, 0.01f);
    fighter->transform().SetEulerAngles({0, -30, 0});
    Step();
    EXPECT_NEAR(math::Angle(tag->transform().rotation(), math::Euler(-45, 0, 0)), 0.f, 0.01f);
    // Turned after the per-frame updates, as a navigation agent turns it: drawn level all the same.
    float yaw = 0;
    // The hook turns the fighter 40 degrees further on each step, to 40, 80 and 120. A tag that
    // corrected itself just during the updates would be left behind by the last turn. yaw is
    // captured by reference and must outlive the steps.
    world.AddHook(HookPhase::PostUpdate, 0, [&] { fighter->transform().SetEulerAngles({0, yaw += 40, 0}); });
    Step(3);
    EXPECT_NEAR(math::Angle(tag->transform().rotation(), math::Euler(-45, 0, 0)), 0.f, 0.01f);
}

TEST_F(IdentityTest, ATagTurnedOrMovedWhileItsFighterStandsStillIsTiltedAgain) {
    Object* fighter = Object::Create("fighter");
    fighter->transform().SetEulerAngles({0, 120, 0});
    Object* other = Object::Create("other");
    other->transform().SetEulerAngles({30, 0, 0});
    Identity* tag = NewTag("tag");
    tag->object().SetParent(fighter);
    Step();
    auto tilted = [&] { return math::Angle(tag->transform().rotation(), math::Euler(-45, 0, 0)) < 0.01f; };
    // The fighter itself does not move, so watching the parent's rotation alone would miss this
    // change.
    tag->transform().SetEulerAngles({0, 90, 0});
    Step();
    EXPECT_TRUE(tilted());
    // The new parent is pitched by 30 degrees, so the local rotation that suited the old one no
    // longer gives the tilt.
    tag->object().SetParent(other);
    Step();
    EXPECT_TRUE(tilted());
    const Quat local = tag->transform().localRotation();
    other->transform().SetPosition({1, 2, 3}); // a move alone leaves the tilt as it is
    Step();
    EXPECT_TRUE(tilted());
    // Compared exactly, without a tolerance: a move must not disturb the local rotation even by
    // rounding.
    EXPECT_EQ(tag->transform().localRotation(), local);
}

TEST_F(IdentityTest, EmptyNameOrFlagListsAreReportedInsteadOfCrashing) {
    testing_support::LogCapture log;
    GameConfig* cfg = GameConfig::instance();
    ASSERT_NE(cfg, nullptr);
    // Empties the lists in memory before the tag starts, so its draw has nothing to choose from.
    // It must end with an empty name, no flag, and one report for each list.
    cfg->playerData.names.clear();
    cfg->playerData.flags.clear();
    Identity* tag = NewTag("enemy");
    Step();
    EXPECT_EQ(tag->data().username, "");
    EXPECT_FALSE(tag->data().flag);
    EXPECT_TRUE(log.Contains("playerData.names is empty"));
    EXPECT_TRUE(log.Contains("playerData.flags is empty"));
}

} // namespace
