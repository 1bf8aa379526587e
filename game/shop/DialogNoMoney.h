#pragma once
// The not-enough-coins dialog: its button plays a rewarded video, and the reward opens the collect
// dialog with videoRewardAmount.
#include "engine/core/ComponentType.h"
#include "game/shop/Dialog.h"

#include <cstdint>

class DialogNoMoney : public Dialog<DialogNoMoney> {
    ENGINE_COMPONENT(DialogNoMoney)
public:
    std::int32_t videoRewardAmount = 50;
    engine::Ref<engine::ui::Button> rewardBtn;

    template <class V>
    void Fields(V& v) {
        DialogFields(v);
        v("videoRewardAmount", videoRewardAmount);
        v("rewardBtn", rewardBtn);
    }

    /// A rewarded video is ready.
    bool ShowCondition() const;
    void Update() override;
    void Callback() override;
};
