// The shipped configuration asset and how a broken one is reported.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Paths.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
class GameConfigTest : public testing_support::WorldTest {};
} // namespace

// Checks the asset as it loads, so an edit to its prices, names, flags or tuned forces can fail
// here without a code change. Most sizes are lower bounds, which leaves room to add entries.
TEST_F(GameConfigTest, TheShippedAssetHoldsTheCharactersSkinsNamesFlagsAndForces) {
    GameConfig* cfg = GameConfig::instance();
    ASSERT_NE(cfg, nullptr);
    const auto& chars = cfg->characterData.characters;
    ASSERT_GE(chars.size(), 6u);
    // Starting below zero lets the free first character pass the strict comparison. Because it is
    // strict, two characters at the same price fail as well.
    int lastPrice = -1;
    for (const auto& c : chars) {
        ASSERT_TRUE(c);
        EXPECT_GT(c->price, lastPrice) << "cheapest first, the first one free";
        lastPrice = c->price;
    }
    EXPECT_EQ(chars.front()->price, 0);
    EXPECT_FALSE(cfg->characterData.locomotionDatas.empty());
    for (const auto& l : cfg->characterData.locomotionDatas)
        EXPECT_FALSE(l.scheduledActions.empty());

    for (auto type : {CharacterPart::Type::Hat, CharacterPart::Type::Shirt, CharacterPart::Type::Pant,
                      CharacterPart::Type::Gloves, CharacterPart::Type::Overall, CharacterPart::Type::Skin})
        EXPECT_GE(cfg->characterSkinData.ForType(type).size(), 3u) << static_cast<int>(type);

    const auto& names = cfg->playerData.names;
    EXPECT_GE(names.size(), 50u);
    // A set drops duplicates, so a name listed twice makes it smaller than the list.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

    const auto& flags = cfg->playerData.flags;
    ASSERT_GE(flags.size(), 20u);
    // Keyed by the pixel bytes, so two flag files holding the same picture collapse into one
    // entry.
    std::set<std::vector<uint8_t>> looks;
    for (const auto& f : flags) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->width(), 32);
        EXPECT_EQ(f->height(), 20);
        looks.insert(f->pixels());
    }
    EXPECT_EQ(looks.size(), flags.size()) << "every flag looks different";

    // The record's defaults stay; the asset stores the forces tuned for a throw of about 5 m.
    EXPECT_EQ(GameConfig::Data{}.forceY, 5);
    EXPECT_EQ(GameConfig::Data{}.forceZ, 75);
    EXPECT_EQ(cfg->data.forceY, 120);
    EXPECT_EQ(cfg->data.forceZ, 118);
    EXPECT_GT(cfg->data.rockForceZ, 0);
    EXPECT_GT(cfg->data.rockForceY, 0);
    EXPECT_TRUE(cfg->data.waterSplash);
    const auto& curve = cfg->data.wakeUpCurve;
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 1);
    // Each sample is compared with the one before it, so the curve may stay flat but not dip.
    // Rounding in the running sum may end the loop just short of 1, and the exact end is checked
    // above.
    for (float t = 0.05f; t <= 1; t += 0.05f)
        EXPECT_GE(curve.Evaluate(t), curve.Evaluate(t - 0.05f)) << t;
}

TEST_F(GameConfigTest, ABrokenAssetIsReportedWithItsFileAndEntryAndLeavesTheInstanceEmpty) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each row breaks one entry: a wrong type, an unknown key, an unknown character, a bad colour,
    // an absent texture, an empty curve. The second string must turn up in the logged line.
    const Case cases[] = {
        {R"({"data": {"forceZ": "strong"}})", "forceZ"},
        {R"({"data": {"forceQ": 1}})", "forceQ"},
        {R"({"characterData": {"characters": ["Character_Nobody"]}})", "Character_Nobody"},
        {R"({"characterSkinData": {"hats": [{"color": "#12"}]}})", "hats"},
        {R"({"playerData": {"flags": ["textures/flags/none.png"]}})", "none.png"},
        {R"({"data": {"wakeUpCurve": {"keys": []}}})", "wakeUpCurve"},
    };
    const std::string assets = AssetsDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        testing_support::TempDir dir;
        dir.Write("resources/GameConfig.json", c.json);
        SetAssetsDir(dir.str());
        testing_support::LogCapture log;
        {
            // The inner scope ends this World while the assets directory still points at the
            // broken file.
            World w; // a fresh asset cache
            EXPECT_EQ(GameConfig::instance(), nullptr);
        }
        // Restored ahead of the assertions: a failing ASSERT returns from the test at once and
        // would leave later tests reading from the temporary directory.
        SetAssetsDir(assets);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().text.find("GameConfig.json"), std::string::npos) << log.lines.back().text;
        EXPECT_NE(log.lines.back().text.find(c.mentions), std::string::npos) << log.lines.back().text;
    }
}
