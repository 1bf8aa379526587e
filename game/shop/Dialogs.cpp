/*
 * Links the rewarded video to the coin balance: a press in DialogNoMoney asks for the video, its
 * callback fills and shows DialogCollect, and the coins are paid only by the collect press there.
 */
#include "ads/Monetization.h"
#include "engine/core/Reflection.h"
#include "game/shop/DialogCollect.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/ShopManagerData.h"

ENGINE_DEFINE_COMPONENT(DialogCollect)
ENGINE_DEFINE_COMPONENT(DialogNoMoney)

void DialogCollect::SetReward(std::int32_t collectVal) {
    collectAmount = collectVal;
    if (collectAmountText) collectAmountText->text = std::to_string(collectVal);
}

void DialogCollect::Callback() {
    auto& data = ShopManager::Data::instance();
    data.currency(data.currency() + collectAmount);
    collectedCoins += collectAmount;
    Dialog<DialogCollect>::Callback();
}

bool DialogNoMoney::ShowCondition() const {
    return Vesk::Monetization::isRewardVideoAvaiable();
}

void DialogNoMoney::Update() {
    if (rewardBtn) rewardBtn->interactable = Vesk::Monetization::isRewardVideoAvaiable();
}

void DialogNoMoney::Callback() {
    Dialog<DialogNoMoney>::Callback();
    // The callback can outlive this dialog, so it holds a Ref it can test and a copy of the amount
    // to fall back on.
    engine::Ref<DialogNoMoney> self = this;
    const std::int32_t amount = videoRewardAmount;
    Vesk::Monetization::ShowRewardVideo([self, amount] {
        DialogCollect* collect = DialogCollect::instance.get();
        if (!collect) return;
        collect->SetReward(self ? self->videoRewardAmount : amount);
        collect->Show();
    });
}
