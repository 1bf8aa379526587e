#include "game/match/ScreenBot.h"

#include <algorithm>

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
    if (DialogNoMoney::instance && DialogNoMoney::instance->root &&
        DialogNoMoney::instance->root->activeInHierarchy()) {
        for (auto& b : DialogNoMoney::instance->closeBtns)
            if (Click(b.get())) return;
        return;
    }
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
    if (!affordable) {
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
    // The fight: the player's controls go to PlayerBot.
    if (!UI::instance->isFinished() && Time::timeScale() > 0 && !fighter_)
        fighter_ = Object::Create("Bot")->AddComponent<PlayerBot>();
    // The result screen.
    if (pressNext && UI::instance->isFinished()) Click(UI::instance->nextLevelBtn.get());
}
