// What a landed hit and a kill show: the "+1" over the attacker, the kill message, the victim's
// flash, the camera shake, and the varied hit sounds.
#include "game/match/HitFeedback.h"
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Camera.h"
#include "engine/ui/GUI.h"
#include "game/Registration.h"
#include "game/control/CameraController.h"
#include "game/control/Enemy.h"
#include "game/fighters/FighterFlash.h"
#include "game/fighters/FighterScene.h"
#include "game/fighters/RigPartRenderer.h"

using namespace engine;

namespace {

// Adds a main camera with its controller and one HitFeedback to the fighter scene. The tests call
// the static OnHit and OnKill and then read the result from this one feedback component.
class HitFeedbackTest : public fighter_test::FighterScene {
protected:
    void SetUp() override {
        RegisterAllComponents();
        FighterScene::SetUp();
        Object* cam = Object::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 10, -10});
        cam->AddComponent<Camera>();
        camera = cam->AddComponent<CameraController>();
        feedback = Object::Create("Feedback")->AddComponent<HitFeedback>();
    }
    // A standing enemy from the game's prefab, its brain off.
    Interactive* Enemy(Vec3 at, const std::string& name) {
        Object* o = Prefabs::Instantiate("EnemyFighter");
        o->name = name;
        o->transform().SetPosition(at);
        // The leading colons are needed because the fixture's own Enemy method hides the class of
        // that name here.
        o->GetComponent<::Enemy>()->SetEnabled(false);
        return o->GetComponent<Interactive>();
    }
    CameraController* camera = nullptr;
    HitFeedback* feedback = nullptr;
};

} // namespace

TEST(KillMessage, NamesTheKillerAndTheVictimWithThePlayerAsYou) {
    struct {
        const char* killer;
        const char* victim;
        const char* text;
    } cases[] = {{"YOU", "Rusty_Robot", "YOU knocked out Rusty_Robot"},
                 {"Rusty_Robot", "YOU", "Rusty_Robot knocked out YOU"},
                 {"JellyJab", "TurboTaco", "JellyJab knocked out TurboTaco"}};
    for (const auto& c : cases)
        EXPECT_EQ(HitFeedback::KillMessage(c.killer, c.victim), c.text);
}

TEST_F(HitFeedbackTest, ALandedHitFlashesTheVictimAndFloatsAPlusOneOverTheAttacker) {
    Interactive* attacker = Fighter({0, 0, -0.6f}, "Attacker");
    Interactive* victim = Fighter({0, 0, 0}, "Victim");
    Settle();
    // The victim's parts draw a copy of their material turned towards the flash colour for a
    // moment, then their own. (Towards, not lighter: a white glove is already brighter in sum.)
    std::vector<std::pair<RigPartRenderer*, Material*>> own;
    // The materials are noted before the hit, because the flash swaps sharedMaterial and the
    // originals could not be read afterwards.
    for (RigPartRenderer* r : victim->object().GetComponentsInChildren<RigPartRenderer>())
        own.emplace_back(r, r->sharedMaterial);
    ASSERT_FALSE(own.empty());
    victim->BeingAttack(attacker);
    HitFeedback::OnHit(*attacker, *victim, attacker->transform().position());
    ASSERT_EQ(feedback->popups().size(), 1u);
    EXPECT_EQ(feedback->popups()[0].over.get(), attacker);
    // Neither fighter is the player, so the popup is not marked as the player's.
    EXPECT_FALSE(feedback->popups()[0].player);
    auto* flash = victim->GetComponent<FighterFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->flashing());
    for (auto& [r, m] : own) {
        EXPECT_NE(r->sharedMaterial, m);
        const Color a = r->sharedMaterial->color, b = m->color, f = flash->flashColor;
        // Adds up the absolute differences of the three colour channels. From white to pure red
        // that is 0 + 1 + 1 = 2.
        auto distance = [&](const Color& c) {
            return std::abs(c.r - f.r) + std::abs(c.g - f.g) + std::abs(c.b - f.b);
        };
        EXPECT_LE(distance(a), distance(b) + 1e-5f) << "towards the flash colour";
        // A part already close to the flash colour has hardly any way left to move, so it only has
        // to pass the check above, which allows equality within rounding.
        if (distance(b) > 0.05f) {
            EXPECT_LT(distance(a), distance(b)) << "visibly towards the flash colour";
        }
    }
    // Half a second outlasts the flash, after which each part must hold the very same material
    // object as before.
    Run(0.5f);
    EXPECT_FALSE(flash->flashing());
    for (auto& [r, m] : own)
        EXPECT_EQ(r->sharedMaterial, m) << "its own material back";
    // Nobody here is the player: the camera keeps still.
    EXPECT_EQ(camera->shakeOffset(), Vec3(0));
}

// Four kills one frame apart overflow the list of three, then the remaining messages are left to
// time out.
TEST_F(HitFeedbackTest, EveryKillPutsItsMessageAtTheTopAndOldOnesGo) {
    Interactive* killer = Enemy({-3, 0, 0}, "Killer");
    std::vector<Interactive*> victims;
    for (int i = 0; i < 4; ++i)
        victims.push_back(Enemy({3.f * i, 0, 4}, "Victim" + std::to_string(i)));
    Settle();
    for (Interactive* v : victims) {
        // The hit records who attacked, so that Die can credit the kill. The fighter named Alone
        // further down dies without one and gets no message.
        v->BeingAttack(killer);
        v->Die();
        Step();
    }
    // At most three at once, newest last, each naming both by their tags' names.
    ASSERT_EQ(feedback->messages().size(), 3u);
    const std::string killerName = HitFeedback::NameOf(*killer);
    // NameOf gives the name on the tag, not the object's name, so expected texts have to be built
    // through it.
    EXPECT_NE(killerName, "Killer") << "the enemy's drawn user name";
    EXPECT_EQ(feedback->messages().back().text,
              HitFeedback::KillMessage(killerName, HitFeedback::NameOf(*victims.back())));
    EXPECT_FALSE(feedback->messages().back().player);
    // A death nobody is credited with shows nothing.
    Interactive* alone = Enemy({-6, 0, 4}, "Alone");
    Settle();
    const std::string last = feedback->messages().back().text;
    alone->Die();
    EXPECT_EQ(feedback->messages().back().text, last);
    // Waits a little longer than a message stays up, measured by the component's own setting, so
    // changing that setting does not break the test.
    Run(feedback->messageSeconds + 0.2f);
    // Called directly with a victim who is already dead, which adds a message without another
    // fight. It is the single one left in the list.
    HitFeedback::OnKill(*killer, *victims[0]);
    EXPECT_EQ(feedback->messages().size(), 1u) << "the old ones have timed out";
}

// The player is the attacker here, so the popup and the message are both marked as the player's
// and the camera reacts.
TEST_F(HitFeedbackTest, APlayerKillReadsYouAndAHitOnThePlayerShakesTheCamera) {
    Object* p = Prefabs::Instantiate("PlayerFighter");
    p->transform().SetPosition({0, 0, 0});
    Interactive* player = p->GetComponent<Interactive>();
    Interactive* enemy = Enemy({0, 0, 1}, "Enemy");
    Settle();
    enemy->BeingAttack(player);
    HitFeedback::OnHit(*player, *enemy, enemy->transform().position());
    EXPECT_TRUE(feedback->popups().back().player);
    // The shake offset is read after a frame has run, not straight after the hit.
    Step();
    EXPECT_GT(glm::length(camera->shakeOffset()), 0.f) << "the player landed it";
    // The hit above already names the player as attacker, so dying now is enough to credit the
    // kill.
    enemy->Die();
    ASSERT_FALSE(feedback->messages().empty());
    EXPECT_EQ(feedback->messages().back().text, "YOU knocked out " + HitFeedback::NameOf(*enemy));
    EXPECT_TRUE(feedback->messages().back().player);
    Run(1.f);
    EXPECT_EQ(camera->shakeOffset(), Vec3(0)) << "the shake dies away";
}

TEST(SoundVariety, NoTwoHitsInARowSoundTheSame) {
    SoundVariety v(3, 7);
    SoundVariety::Choice last = v.Next();
    // Takes are numbered from 1 to 3, so slot 0 stays unused.
    bool takes[4] = {};
    for (int i = 0; i < 200; ++i) {
        const SoundVariety::Choice c = v.Next();
        // Compared with the draw just before, so a take may come back after one other.
        EXPECT_NE(c.take, last.take);
        EXPECT_GE(c.take, 1);
        EXPECT_LE(c.take, 3);
        EXPECT_GE(c.pitch, SoundVariety::kMinPitch);
        EXPECT_LE(c.pitch, SoundVariety::kMaxPitch);
        takes[c.take] = true;
        last = c;
    }
    EXPECT_TRUE(takes[1] && takes[2] && takes[3]) << "every take comes up";
    // One take only: the pitch alone tells two hits apart.
    SoundVariety single(1, 9);
    float pitch = single.Next().pitch;
    for (int i = 0; i < 50; ++i) {
        const float p = single.Next().pitch;
        // Neighbouring pitches must lie at least 0.03 apart, for example 1.00 and 1.03. The tiny
        // allowance absorbs float rounding.
        EXPECT_GE(std::abs(p - pitch), 0.03f - 1e-6f);
        pitch = p;
    }
}

TEST_F(HitFeedbackTest, ItsTextsLeaveTheScreenWithTheComponent) {
    Interactive* killer = Enemy({-3, 0, 0}, "Killer");
    Interactive* victim = Enemy({3, 0, 0}, "Victim");
    Settle();
    HitFeedback::OnKill(*killer, *victim);
    // The screen size is shared by the whole process, so it is kept here and put back once the GUI
    // pass has run.
    const int w = Application::screenWidth(), h = Application::screenHeight();
    Application::SetScreenSize(1280, 720);
    // Drops labels drawn by earlier frames, so the text found below must come from this one OnGUI
    // call.
    ui::GUI::Clear();
    feedback->OnGUI(); // as the frame's GUI pass does
    Application::SetScreenSize(w, h);
    bool shown = false;
    for (const auto& l : ui::GUI::Labels())
        shown = shown || l.text == feedback->messages().back().text;
    EXPECT_TRUE(shown);
    // The labels of the last frame that drew any would stay up: the component takes them along.
    feedback->object().SetActive(false);
    // No frame runs in between, so the labels have to go during the deactivation itself.
    EXPECT_TRUE(ui::GUI::Labels().empty());
}
