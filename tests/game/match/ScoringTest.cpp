// The end of a match on a real arena: the score indicator, the coins, the score table and the
// podium, with the fighters' scores set by the test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Registration.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterPart.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/Identity.h"
#include "game/match/MatchRunner.h"
#include "game/match/ResultManager.h"
#include "game/match/ScoreItem.h"
#include "game/match/UI.h"
#include "game/shop/ShopManagerData.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Loads a real arena, enters the match and waits until the fighters have registered, so that a
// test can set scores and kills by hand and look at the end of a match without playing one.
// CaculateScores takes the registered fighters and leads to the place, the coins, the table rows
// and the podium copies, which are read back through the UI and the result manager. SetUp may be
// called again inside a test for a fresh arena; it then renews the stored pointers, which belong
// to the scene loaded last.
class ScoringTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        RegisterAllComponents();
        Physics::ResetSettings();
        // Seeded before the load, so that whatever the arena draws at random while starting is the
        // same in each run.
        Random::InitState(3);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Game_0"));
        ASSERT_TRUE(MatchRunner::EnterMatch());
        Step(12, 1.f / 30); // past the fighters' start-up wait: all ten registered
        gm = GameManager::instance.get();
        ui = UI::instance.get();
        ASSERT_TRUE(gm && ui);
        ASSERT_EQ(gm->scores.size(), 10u);
        for (auto& f : gm->scores)
            if (f->GetComponent<PlayerInteractive>()) player = f.get();
        ASSERT_NE(player, nullptr);
    }
    // Enemies score 1000, 990, ... in registration order; the player lands at `place`.
    void Rank(int place, int kills) {
        int j = 0;
        for (auto& f : gm->scores) {
            if (f.get() == player) continue;
            f->score = 1000 - 10 * j++;
            f->killed = 0;
        }
        // The extra 5 puts the player halfway between two enemies, so there is no tie. Place 4
        // gives 965, under the fourth enemy's 970 and over the fifth's 960, which leaves exactly
        // four ahead. Place 0 gives 1005, above everyone, and place 9 gives 915, below the last
        // enemy's 920.
        player->score = 1000 - 10 * place + 5;
        player->killed = kills;
    }
    // Joins the material names of the character's parts in the order the search returns them, so a
    // podium copy can be compared with its original by text. Parts without a renderer or a
    // material add nothing.
    static std::string MaterialsOf(Character& c) {
        std::string out;
        for (CharacterPart* p : c.object().GetComponentsInChildren<CharacterPart>(true))
            if (auto* r = p->skinnedMeshRenderer(); r && r->sharedMaterial)
                out += r->sharedMaterial->name + ";";
        return out;
    }
    GameManager* gm = nullptr;
    UI* ui = nullptr;
    Interactive* player = nullptr;
};

TEST_F(ScoringTest, PowerMarkersFollowTheKillsAndASecondKillRestartsTheTwoSeconds) {
    ASSERT_EQ(ui->playerPowers.size(), 5u);
    // Marker i is lit while i is less than the kills: 3 kills light markers 0, 1 and 2, and 7
    // kills light all five, as there are no more to light.
    for (auto [kills, shown] : {std::pair{0, 0}, {3, 3}, {5, 5}, {7, 5}}) {
        player->killed = kills;
        ui->TriggerScore();
        int on = 0;
        for (size_t i = 0; i < ui->playerPowers.size(); ++i) {
            on += ui->playerPowers[i]->activeSelf();
            EXPECT_EQ(ui->playerPowers[i]->activeSelf(), static_cast<int>(i) < kills)
                << kills << " kills, marker " << i;
        }
        EXPECT_EQ(on, shown);
    }
    Object* indicator = ui->playerGetScore.get();
    // Ends the display the loop above left running, so that the timing starts from a hidden
    // indicator.
    ui->StopScoreTrigger();
    EXPECT_FALSE(indicator->activeSelf());
    ui->TriggerScore();
    Step(45, 1.f / 30); // 1.5 s of game time
    ASSERT_TRUE(indicator->activeSelf());
    ui->TriggerScore(); // the second kill
    Step(45, 1.f / 30);
    EXPECT_TRUE(indicator->activeSelf()) << "3 s after the first kill, 1.5 s after the second";
    // With the 45 frames before it this makes 63 frames, or 2.1 s since the second kill, just past
    // the two seconds.
    Step(18, 1.f / 30);
    EXPECT_FALSE(indicator->activeSelf()) << "2 s after the second kill";
}

TEST_F(ScoringTest, PlacementAndKillsPayTheCoinsIntoTheSavedBalance) {
    // The expected coins fit three per kill plus an amount for the place: 25 for place 0, 15 for
    // place 1, 5 for place 4 and none for 5 or 9. So four kills in place 0 give 12 + 25 = 37, and
    // two kills in place 1 give 6 + 15 = 21. Places count from 0.
    struct Case {
        int place, kills, coins;
    };
    // One scoring per scene: each case ranks the same fighters anew in a fresh arena.
    for (const Case c : {Case{0, 4, 37}, Case{5, 0, 0}, Case{4, 1, 8}, Case{1, 2, 21}, Case{9, 3, 9}}) {
        // The fixture has already prepared the arena for the first case, the only one with place
        // 0. The others load a new one, which also renews gm, ui and player.
        if (c.place != 0) SetUp();
        auto& record = ShopManager::Data::instance();
        // The balance carries over from case to case, so it is read just before each scoring and
        // only the gain is compared.
        const int before = record.currency();
        Rank(c.place, c.kills);
        ui->CaculateScores(gm->scores);
        EXPECT_EQ(ui->playerPlace(), c.place);
        EXPECT_EQ(ui->coinsEarned(), c.coins) << "place " << c.place << ", " << c.kills << " kills";
        EXPECT_EQ(record.currency(), before + c.coins);
        EXPECT_EQ(ui->coinResultText->text, std::to_string(c.coins));
        EXPECT_TRUE(ui->isFinished());
        EXPECT_TRUE(ui->gameoverUI->activeSelf());
    }
}

TEST_F(ScoringTest, TheTableKeepsRegistrationOrderForTiesAndTheValuesItWasSortedBy) {
    std::vector<std::string> registered;
    for (auto& f : gm->scores) {
        // With all enemies equal at 0, their order in the table can come only from how the sort
        // treats ties.
        f->score = 0;
        // Enemies take their table name from their identity; the fighter that is no enemy is the
        // player, listed as YOU.
        auto* e = dynamic_cast<EnemyInteractive*>(f.get());
        registered.push_back(e ? e->identity()->data().username : "YOU");
    }
    player->score = -1000; // a player who died
    // The player's -1000 is below every enemy's 0, so the expected list moves YOU from its place
    // in the registration order to the end.
    registered.erase(std::find(registered.begin(), registered.end(), "YOU"));
    registered.push_back("YOU");
    ui->CaculateScores(gm->scores);
    ASSERT_EQ(ui->rows().size(), 10u);
    for (size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(ui->rows()[i]->playerName->text, registered[i]) << i;
        EXPECT_EQ(ui->table()[i].name, registered[i]) << i;
        EXPECT_EQ(ui->rows()[i]->outline()->enabled(), registered[i] == "YOU") << i;
    }
    EXPECT_EQ(ui->rows().back()->playerScore->text, "-1000");
    EXPECT_NE(ui->rows().back()->playerCountry->sprite, nullptr) << "the player's own flag";
    // A hit landing after the scoring changes neither the table nor its rows.
    gm->scores.front()->score = 5000;
    EXPECT_EQ(ui->table().front().score, 0);
    EXPECT_EQ(ui->rows().front()->playerScore->text, "0");
}

TEST_F(ScoringTest, ThePodiumShowsTheBestThreeInCapitalsPosedByPlaceInTheirOwnSkins) {
    // The player gets 995, between the first enemy's 1000 and the second's 990, and so stands
    // second on the podium.
    Rank(1, 2);
    // The first enemy in registration order is the one Rank gave the top score, so this is the
    // winner.
    Interactive* first = nullptr;
    for (auto& f : gm->scores)
        if (f.get() != player) {
            first = f.get();
            break;
        }
    auto* enemy = dynamic_cast<EnemyInteractive*>(first);
    ASSERT_NE(enemy, nullptr);
    Identity::Data named = enemy->identity()->data();
    // Mixed case tells the two displays apart: the podium puts the name in capitals and the table
    // leaves it alone.
    named.username = "lowerCase_bob";
    enemy->identity()->SetData(named);
    // Taken before the scoring makes the copies, so that a copy dressed in another skin would
    // differ from it.
    const std::string skinOfFirst = MaterialsOf(*first->GetComponentInChildren<Character>(true));

    ui->CaculateScores(gm->scores);
    ResultManager* result = ResultManager::instance.get();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->root->activeSelf());
    auto caption = [&](Ref<Object> o) { return o->GetComponentInChildren<ui::Text>(true)->text; };
    EXPECT_EQ(caption(result->firstPlaceName), "1st\nLOWERCASE_BOB");
    EXPECT_EQ(caption(result->secondPlaceName), "2nd\nYOU");
    // Third is an enemy whose name the test did not set, so only the label and the line break are
    // compared.
    EXPECT_EQ(caption(result->thirdPlaceName).substr(0, 4), "3rd\n");
    EXPECT_EQ(ui->rows()[0]->playerName->text, "lowerCase_bob") << "the table keeps the name as it is";

    ASSERT_EQ(result->copies().size(), 3u);
    Step(20, 1.f / 30); // the copies start (and would draw a random skin)
    for (int i = 0; i < 3; ++i) {
        Character* copy = result->copies()[i].get();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->isRandomSkin());
        Animator* animator = copy->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->enabled());
        EXPECT_EQ(animator->GetInteger("Rank"), i);
        EXPECT_EQ(animator->currentStateName(), "Victory" + std::to_string(i)) << i;
    }
    EXPECT_EQ(MaterialsOf(*result->copies()[0]), skinOfFirst);
    EXPECT_EQ(ResultManager::PlaceLabel(1), "2nd");
    EXPECT_EQ(ResultManager::PlaceLabel(2), "3rd");
}

TEST_F(ScoringTest, AColourChoiceReachesEveryNameTagWhileTheyAreEnabled) {
    const Color pink(1, 0.4f, 0.7f, 1);
    UI::onSelectedColor.Invoke(pink);
    int tags = 0;
    for (Identity* id : world.FindObjectsOfType<Identity>()) {
        EXPECT_EQ(id->playerName->color, pink);
        ++tags;
    }
    // The count makes sure the loop really visited the tags; with none found it would have checked
    // nothing.
    EXPECT_EQ(tags, 9);
    Identity* first = world.FindObjectsOfType<Identity>().front();
    first->SetEnabled(false);
    UI::onSelectedColor.Invoke(Color(0, 0, 0, 1));
    EXPECT_EQ(first->playerName->color, pink) << "not while disabled";
}

TEST_F(ScoringTest, MoveNextLoadsAnotherArenaEveryTimeAndTheButtonsCallIt) {
    // The value is static and may be left from another test. As -1 names no arena, the first draw
    // excludes none.
    UI::lastLevel = -1;
    std::set<std::string> seen;
    std::string previous = SceneManager::GetActiveScene().name();
    // The arena draws share the game's random numbers with whatever the arenas draw at start, so
    // the walk goes on until every arena came up (or long past when it should have).
    for (int i = 0; i < 40 && (i < 12 || seen.size() < 4); ++i) {
        const int before = UI::lastLevel;
        // Even turns call MoveNext directly. Turns 1, 5 and 9 press the next-level button, and
        // turns 3, 7 and 11 the restart button, so at least twelve turns try each way several
        // times.
        if (i % 2 == 0)
            UI::MoveNext();
        else {
            // The UI is fetched anew each turn, because the previous turn replaced the scene it
            // belonged to.
            UI::instance->gameoverUI->SetActive(true);
            (i % 4 == 1 ? UI::instance->nextLevelBtn : UI::instance->restartBtn)->Press();
        }
        Step(2, 1.f / 30); // the load at the end of the first frame, the new scene's Start in the next
        const std::string now = SceneManager::GetActiveScene().name();
        EXPECT_NE(UI::lastLevel, before);
        EXPECT_EQ(now, "Game_" + std::to_string(UI::lastLevel));
        // The first turn may load Game_0 again, since lastLevel was -1 and did not exclude the
        // arena already open. From then on the open arena is lastLevel and must not come up next.
        if (i > 0) {
            EXPECT_NE(now, previous);
        }
        previous = now;
        seen.insert(now);
    }
    EXPECT_EQ(seen.size(), 4u) << "every arena comes up";
    // Draws without loading: each result becomes the level the next draw has to avoid, so the rule
    // is tried many times over at little cost.
    for (int i = 0; i < 500; ++i) {
        const int n = UI::NextLevel();
        ASSERT_NE(n, UI::lastLevel);
        ASSERT_TRUE(n >= 0 && n < UI::maxLevel);
        UI::lastLevel = n;
    }
}

} // namespace
