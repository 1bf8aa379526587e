/*
 * Clones the slot template once per player, deals each slot a random picture, then reveals the
 * slots one by one from a coroutine. Start has to run before FindMatch, because the coroutine
 * takes its slot count from the list built there. The waits use real time, so the reveal goes on
 * even at a time scale of zero; its last step sets the scale to 1.
 */
#include "game/match/MatchManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

ENGINE_DEFINE_COMPONENT(MatchItem)
ENGINE_DEFINE_COMPONENT(MatchManager)

using namespace engine;

void MatchItem::Start() {
    if (avatarRender) avatarRender->object().SetActive(false);
}

void MatchItem::CreateAvatar(Sprite* picture) {
    avatar_ = picture;
    if (avatarRender) {
        avatarRender->sprite = picture;
        // Hidden until its turn, also before this slot's own start runs (the screen is off then).
        avatarRender->object().SetActive(false);
    }
}

void MatchItem::ShowAvatar() {
    if (avatarRender) avatarRender->object().SetActive(true);
}

void MatchManager::Start() {
    if (root) root->SetActive(false);
    matchItems_.clear();
    if (matchItem && matchItemHolder)
        for (int i = 0; i < numberOfPlayers; ++i) {
            Object* copy = Object::Instantiate(matchItem->object(), &matchItemHolder->object());
            copy->SetActive(true);
            matchItems_.emplace_back(copy->GetComponent<MatchItem>());
        }
    CreateAvatars();
}

void MatchManager::CreateAvatars() {
    // Drawn from a copy: erasing each pick keeps a list entry from being dealt twice, while
    // `avatars` stays whole for another call.
    std::vector<Sprite*> work = avatars;
    for (auto& slot : matchItems_) {
        if (work.empty()) {
            Log::Error("MatchManager: fewer avatar pictures (" + std::to_string(avatars.size()) +
                       ") than slots (" + std::to_string(matchItems_.size()) + ")");
            // The remaining slots keep no new picture, yet ShowAvatars still reveals and counts
            // them.
            return;
        }
        const int k = Random::Range(0, static_cast<int>(work.size()));
        if (slot) slot->CreateAvatar(work[static_cast<size_t>(k)]);
        work.erase(work.begin() + k);
    }
}

void MatchManager::FindMatch() {
    if (root) root->SetActive(true);
    StartCoroutine(ShowAvatars());
}

Routine MatchManager::ShowAvatars() {
    const int n = static_cast<int>(matchItems_.size());
    // With ten slots the counter runs from "0/10" to "10/10".
    const std::string total = "/" + std::to_string(n);
    if (currentPlayerText) currentPlayerText->text = "0" + total;
    for (int i = 0; i < n; ++i) {
        co_await WaitForSecondsRealtime(Random::Range(matchItemDelayMin, matchItemDelayMax));
        if (matchItems_[static_cast<size_t>(i)]) matchItems_[static_cast<size_t>(i)]->ShowAvatar();
        if (currentPlayerText) currentPlayerText->text = std::to_string(i + 1) + total;
    }
    // One more pause, so the full counter can be seen before the screen closes.
    co_await WaitForSecondsRealtime(Random::Range(matchItemDelayMin, matchItemDelayMax));
    if (root) root->SetActive(false);
    Time::SetTimeScale(1);
}
