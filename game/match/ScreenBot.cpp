#include "game/match/ScreenBot.h"

#include <algorithm>

#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/control/PlayerBot.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchManager.h"
#include "game/match/UI.h"
#include "game/shop/DialogCollect.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/PolicyBtn.h"
#include "game/shop/ShopManager.h"

ENGINE_DEFINE_COMPONENT(ScreenBot)

using namespace engine;

ScreenBot::ScreenBot() : input_(std::make_unique<ScriptedInput>()) {}
ScreenBot::~ScreenBot() = default;

ScreenBot* ScreenBot::Spawn() {
    Object* o = Object::Create("ScreenBot");
    Object::DontDestroyOnLoad(o);
    return o->AddComponent<ScreenBot>();
}

bool ScreenBot::ClickPoint(const ui::Button& button, Vec2& at) {
    if (!button.isActiveAndEnabled() || !button.interactable) return false;
    const auto* rt = button.GetComponent<ui::RectTransform>();
    if (!rt) return false;
    at = rt->ScreenRect().center();
    // Only a button that is the topmost handler there takes the click.
    return ui::EventSystem::HandlerAt(at) == &button;
}

bool ScreenBot::Click(ui::Button* button) {
    if (!button || releasePending_ || Time::realtimeSinceStartup() < nextClick_) return false;
    Vec2 at;
    if (!ClickPoint(*button, at)) return false;
    input_->MoveMouse(at);
    input_->PressMouse(0, at);
    releasePending_ = true;
    releaseAt_ = at;
    nextClick_ = Time::realtimeSinceStartup() + thinkSeconds;
    return true;
}

void ScreenBot::Shop() {
    ShopManager* shop = ShopManager::instance.get();
    auto& record = ShopManager::Data::instance();
    // The reward: collect it.
    if (DialogCollect::instance && DialogCollect::instance->isShown()) {
        Click(DialogCollect::instance->callbackBtn.get());
        return;
    }
    // Short of coins: watch a rewarded video once it is ready (once per visit of the shop), else
    // close the dialog after a while.
    if (DialogNoMoney::instance && DialogNoMoney::instance->isShown()) {
        DialogNoMoney* dialog = DialogNoMoney::instance.get();
        if (noMoneySince_ < 0) noMoneySince_ = Time::realtimeSinceStartup();
        if (!videoAsked_ && dialog->ShowCondition() && Click(dialog->rewardBtn.get())) {
            videoAsked_ = true;
            return;
        }
        if (videoAsked_ || Time::realtimeSinceStartup() - noMoneySince_ > noVideoPatience)
            for (auto& b : dialog->closeBtns)
                if (Click(b.get())) {
                    videoAsked_ = true; // one try per visit, with or without a video
                    return;
                }
        return;
    }
    noMoneySince_ = -1;
    // The next character to buy is the first one not owned; go to it when the coins allow it,
    // else to the best one owned, and play.
    const int count = shop->characterCount();
    int target = -1;
    for (int i = 0; i < count; ++i)
        if (!shop->owned(i)) {
            target = i;
            break;
        }
    const bool affordable = shopping && target >= 0 && shop->shopItems.size() > static_cast<size_t>(target) &&
                            shop->shopItems[static_cast<size_t>(target)] &&
                            record.currency() >= shop->shopItems[static_cast<size_t>(target)]->price;
    // Short of coins for the wanted character: press buy anyway once, which opens the
    // not-enough-coins dialog and its rewarded video.
    const bool tryVideo = shopping && target >= 0 && !affordable && !videoAsked_ && DialogNoMoney::instance &&
                          shop->shopItems.size() > static_cast<size_t>(target);
    if (!affordable && !tryVideo) {
        target = 0;
        for (int i = 0; i < count; ++i)
            if (shop->owned(i)) target = i;
    }
    if (shop->currentCharacter < target) {
        Click(shop->nextBtn.get());
    } else if (shop->currentCharacter > target) {
        Click(shop->prevBtn.get());
    } else if (!shop->owned(target)) {
        Click(shop->buyBtn.get());
    } else {
        Click(shop->playBtn.get());
    }
}

void ScreenBot::Update() {
    if (releasePending_) {
        input_->ReleaseMouse(0, releaseAt_);
        releasePending_ = false;
        return;
    }
    // A full-screen ad covers every screen (the shop, the fight, the result screen): a watched
    // video or a finished countdown is closed, as a person would (a headless run's ads close
    // themselves).
    if (engine::ads::TestAdNetwork::isShowing()) {
        if (engine::ads::TestAdNetwork::secondsLeft() <= 0)
            if (Object* card = engine::ads::TestAdNetwork::card())
                for (auto* b : card->GetComponentsInChildren<ui::Button>())
                    if (Click(b)) return;
        return;
    }
    // The policy screen: a scene without the match HUD.
    if (!UI::instance) {
        for (PolicyBtn* policy : World::current().FindObjectsOfType<PolicyBtn>())
            if (policy->policy && policy->policy->activeInHierarchy()) {
                Click(policy->accept.get());
                return;
            }
        return;
    }
    // The shop, while it is shown.
    if (ShopManager::instance && ShopManager::instance->root &&
        ShopManager::instance->root->activeInHierarchy()) {
        Shop();
        return;
    }
    videoAsked_ = false; // the next visit of the shop may ask for a video again
    // The fight: the player's controls go to PlayerBot.
    if (!UI::instance->isFinished() && Time::timeScale() > 0 && !fighter_)
        fighter_ = Object::Create("Bot")->AddComponent<PlayerBot>();
    // The result screen.
    if (pressNext && UI::instance->isFinished()) Click(UI::instance->nextLevelBtn.get());
}
