/*
 * Tracks who is still fighting and settles the match when fighters leave. Registering adds a
 * fighter to both lists; unregistering takes it out of the live one and then checks the outcome,
 * which can change once, from Open to a win or a loss. Either result plays its sound, tells the UI
 * if there is one, and schedules EndOfMatch, which shows ads and hands the full list to the
 * scoring.
 */
#include "game/match/GameManager.h"

#include <algorithm>
#include <climits>

#include "ads/FAdsK.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "game/control/CameraController.h"
#include "game/control/Player.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/UI.h"
#include "vesk/audio/Audio.h"
#include "vesk/core/Delegate.h"

ENGINE_DEFINE_COMPONENT(GameManager)

using Vesk::Audio;
using Vesk::AudioList;

void GameManager::RegisterToFight(Interactive* self) {
    fighters.emplace_back(self);
    scores.emplace_back(self);
}

void GameManager::UnRegisterToFight(Interactive* self) {
    auto it = std::find_if(fighters.begin(), fighters.end(), [&](const auto& f) { return f.get() == self; });
    if (it == fighters.end()) return;
    // Removed before the check, which takes a player who is the single remaining fighter as the
    // winner.
    fighters.erase(it);
    CheckWinOfLose(self);
}

void GameManager::CheckWinOfLose(Interactive* self) {
    // Once lost or won, a match stays so: a later departure (the winner falling off after the
    // victory, enemies falling after a loss) starts no second end-of-match step.
    if (decided()) return;
    // A departing player loses, however many others are left.
    if (self && self->GetComponent<PlayerInteractive>()) {
        outcome_ = Outcome::Loss;
        if (UI::instance) UI::instance->SetGame(false);
        Vesk::Delegate::Schedule(*this, 1.0f, [this] { EndOfMatch(); });
        Audio::Play(AudioList::Lose);
        return;
    }
    if (fighters.size() == 1 && fighters[0] && fighters[0]->GetComponent<PlayerInteractive>()) {
        outcome_ = Outcome::Victory;
        Interactive* winner = fighters[0].get();
        Audio::Play(AudioList::Win);
        if (UI::instance) UI::instance->SetGame(true);
        if (Player* p = winner->GetComponent<Player>()) p->SetEnabled(false);
        if (CameraController::instance) CameraController::instance->Victory();
        if (UI::instance) UI::instance->StopScoreTrigger();
        Vesk::Delegate::Schedule(*this, 1.0f, [this] { EndOfMatch(); });
    }
}

void GameManager::EndOfMatch() {
    FAdsK::ShowAds();
    if (UI::instance) UI::instance->CaculateScores(scores);
}

// The first pass clears the crowns and finds the highest score; the second crowns the first
// fighter that has it, so a tie goes to the one registered earlier. With scores 3, 5, 5 the second
// fighter wears it.
void GameManager::UpdateRank() {
    if (fighters.empty()) return;
    int best = INT_MIN;
    for (auto& f : fighters) {
        if (!f) continue;
        if (engine::Object* c = f->crown()) c->SetActive(false);
        best = std::max(best, f->score);
    }
    for (auto& f : fighters) {
        if (f && f->score == best) {
            if (engine::Object* c = f->crown()) c->SetActive(true);
            bestPlayer = f;
            return;
        }
    }
}

// Shuffles by drawing from a shrinking copy. Each position is used once, so a value that occurs
// twice in the input occurs twice in the result.
std::vector<int> GameManager::RandomNoRepeat(const std::vector<int>& inputs) {
    std::vector<int> work = inputs, result;
    result.reserve(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const int k = engine::Random::Range(0, static_cast<int>(work.size()));
        result.push_back(work[k]);
        work.erase(work.begin() + k);
    }
    return result;
}
