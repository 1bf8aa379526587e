/*
 * Tests how a match is ranked and decided as fighters register and leave. A fixture builds a
 * manager, a UI with victory and defeat objects and a camera, then records played sounds and
 * captured log lines as evidence of what happened. The tests drive the manager through
 * UnRegisterToFight and step the World to reach the delayed end of the match. Fighters have to be
 * registered before they leave, and the helpers do that through the current gm pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/control/CameraController.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/UI.h"
#include "support/WorldFixture.h"
#include "vesk/audio/Audio.h"

using namespace engine;
using Vesk::AudioList;

namespace {

class GameManagerTest : public testing_support::WorldTest {
protected:
    GameManager* gm = nullptr;
    UI* ui = nullptr;
    CameraController* cam = nullptr;
    Camera* lens = nullptr;
    Object* victory = nullptr;
    Object* defeat = nullptr;
    PlayerInteractive* player = nullptr;
    std::vector<Interactive*> enemies;
    std::vector<AudioList> sounds;
    // Kept so that TearDown can take the listener off again.
    Event<AudioList>::Handle soundHandle = 0;
    testing_support::LogCapture log;

    void SetUp() override {
        gm = Object::Create("GameManager")->AddComponent<GameManager>();
        Object* uiObj = Object::Create("UI");
        ui = uiObj->AddComponent<UI>();
        victory = Object::Create("Victory", uiObj);
        defeat = Object::Create("Defeat", uiObj);
        victory->SetActive(false);
        defeat->SetActive(false);
        ui->victoryObjs = {victory};
        ui->defeatObjs = {defeat};
        Object* camObj = Object::Create("Camera");
        lens = camObj->AddComponent<Camera>();
        cam = camObj->AddComponent<CameraController>();
        soundHandle = Vesk::Audio::onPlayed().Add([this](AudioList a) { sounds.push_back(a); });
    }
    // The listener captures this fixture, and the event is reached through a static call, so a
    // listener left behind would write into a destroyed object in a later test.
    void TearDown() override { Vesk::Audio::onPlayed().Remove(soundHandle); }

    // Builds a fighter with a Character child that holds the crown, sets its score and registers
    // it with the current gm. A player also gets the Player component, whose switching off the
    // victory test looks for, and is remembered in the player field.
    Interactive* Fighter(const std::string& name, int score, bool isPlayer = false) {
        Object* o = Object::Create(name);
        Object* rig = Object::Create("Character", o);
        Object* crown = Object::Create("Crown", rig);
        rig->AddComponent<Character>()->crown = crown;
        Interactive* f = isPlayer ? o->AddComponent<PlayerInteractive>() : o->AddComponent<Interactive>();
        if (isPlayer) {
            o->AddComponent<Player>();
            player = static_cast<PlayerInteractive*>(f);
        }
        f->score = score;
        gm->RegisterToFight(f);
        return f;
    }
    void Match(int enemyCount) {
        Fighter("you", 0, true);
        for (int i = 0; i < enemyCount; ++i)
            enemies.push_back(Fighter("enemy" + std::to_string(i), 0));
    }
    bool Played(AudioList a) const { return std::count(sounds.begin(), sounds.end(), a) > 0; }
    // Counts the line logged by the end step. The text has to match the log message letter for
    // letter, odd spelling included.
    int EndSteps() const { return log.Count("Cacl score!"); }
};

// b and c both have 9 points and b registered first, so b wears the crown. Once b has left, c is
// the best of those remaining.
TEST_F(GameManagerTest, CrownGoesToTheBestScoreAndTiesToTheFirstRegisteredStillInTheMatch) {
    Interactive* a = Fighter("a", 5);
    Interactive* b = Fighter("b", 9);
    Interactive* c = Fighter("c", 9);
    gm->UpdateRank();
    EXPECT_TRUE(b->crown()->activeSelf());
    EXPECT_FALSE(a->crown()->activeSelf());
    EXPECT_FALSE(c->crown()->activeSelf());
    EXPECT_EQ(GameManager::bestPlayer.get(), b);
    gm->UnRegisterToFight(b);
    gm->UpdateRank();
    EXPECT_TRUE(c->crown()->activeSelf());
    EXPECT_TRUE(b->crown()->activeSelf()) << "fighters that left are not touched";
}

TEST_F(GameManagerTest, RankingAnEmptyMatchChangesNothing) {
    // bestPlayer is static and may still be set from an earlier test.
    GameManager::bestPlayer = nullptr;
    gm->UpdateRank();
    EXPECT_FALSE(GameManager::bestPlayer);
}

TEST_F(GameManagerTest, ThePlayerLeavingWithEnemiesLeftLosesAndScoresOneRealSecondLater) {
    Match(3);
    Time::SetTimeScale(0); // the end of the match runs on real time
    gm->UnRegisterToFight(player);
    EXPECT_TRUE(defeat->activeSelf());
    EXPECT_FALSE(victory->activeSelf());
    EXPECT_TRUE(Played(AudioList::Lose));
    // 59 default steps stay inside the second, and the two after them go past it.
    Step(59);
    EXPECT_EQ(EndSteps(), 0);
    Step(2);
    EXPECT_EQ(EndSteps(), 1);
    EXPECT_TRUE(ui->isFinished());
    // The player and three enemies make four, including the enemies still standing when the match
    // ended.
    EXPECT_EQ(ui->finalOrder().size(), 4u) << "everyone who took part is scored";
}

TEST_F(GameManagerTest, TheLastEnemyLeavingWinsSwitchesOffInputAndStartsTheVictoryShot) {
    Match(2);
    gm->UnRegisterToFight(enemies[0]);
    EXPECT_FALSE(Played(AudioList::Win));
    gm->UnRegisterToFight(enemies[1]);
    EXPECT_TRUE(Played(AudioList::Win));
    EXPECT_TRUE(victory->activeSelf());
    EXPECT_FALSE(defeat->activeSelf());
    EXPECT_FALSE(player->GetComponent<Player>()->enabled());
    Step(61);
    EXPECT_EQ(EndSteps(), 1);
    // The view narrows because the lens sits on the same object as the camera controller.
    EXPECT_FLOAT_EQ(lens->fieldOfView, 20) << "the victory shot narrowed the view";
}

// After the player leaves, one fighter remains, which is also the count that ends a won match. Who
// left has to be looked at before how many are left.
TEST_F(GameManagerTest, WithTwoLeftThePlayerLeavingIsALossNotAVictory) {
    Match(1);
    gm->UnRegisterToFight(player);
    EXPECT_TRUE(Played(AudioList::Lose));
    EXPECT_FALSE(Played(AudioList::Win));
}

TEST_F(GameManagerTest, ADecidedMatchStaysDecided) {
    // After a loss, enemies falling until one is left cause no victory and no second end step.
    Match(2);
    gm->UnRegisterToFight(player);
    gm->UnRegisterToFight(enemies[0]);
    EXPECT_FALSE(Played(AudioList::Win));
    Step(70);
    EXPECT_EQ(EndSteps(), 1);
    // After a victory, the winner falling off later starts no loss.
    sounds.clear();
    // A second manager gives an undecided match. Reassigning gm makes the helpers register with
    // it, and clearing enemies makes index 0 a fighter of the new match.
    GameManager* next = Object::Create("GM2")->AddComponent<GameManager>();
    gm = next;
    enemies.clear();
    Match(1);
    gm->UnRegisterToFight(enemies[0]);
    gm->UnRegisterToFight(player);
    EXPECT_TRUE(Played(AudioList::Win));
    EXPECT_FALSE(Played(AudioList::Lose));
    Step(70);
    // The log capture spans both matches: one end step from the loss and one from the victory.
    EXPECT_EQ(EndSteps(), 2);
}

TEST_F(GameManagerTest, UnregisteringTwiceDoesNothingTheSecondTime) {
    Match(2);
    gm->UnRegisterToFight(enemies[0]);
    gm->UnRegisterToFight(enemies[0]);
    EXPECT_EQ(gm->fighters.size(), 2u);
    // Leaving shortens fighters from three to two, while scores keeps all three for the final
    // table.
    EXPECT_EQ(gm->scores.size(), 3u);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(GameManagerTest, TheEndStepIsDroppedWhenTheControllerGoesAwayWithinTheSecond) {
    Match(1);
    gm->UnRegisterToFight(player);
    gm->object().SetActive(false);
    // Half as long again as the delay, so a step that was merely late would show up too.
    Step(90);
    EXPECT_EQ(EndSteps(), 0);
}

TEST(RandomNoRepeatTest, GivesAPermutationOfItsInput) {
    World world;
    EXPECT_TRUE(GameManager::RandomNoRepeat({}).empty());
    auto p = GameManager::RandomNoRepeat({1, 2, 3});
    // Sorting takes the random order away, so what is compared is that each number comes back
    // exactly once.
    std::sort(p.begin(), p.end());
    EXPECT_EQ(p, (std::vector<int>{1, 2, 3}));
}

} // namespace
