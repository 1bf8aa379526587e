#pragma once
// The collect dialog: shows a reward and adds it to the coins when its button is pressed.
#include "engine/core/ComponentType.h"
#include "engine/ui/Text.h"
#include "game/shop/Dialog.h"

#include <cstdint>

class DialogCollect : public Dialog<DialogCollect> {
    ENGINE_COMPONENT(DialogCollect)
public:
    engine::Ref<engine::ui::Text> collectAmountText;
    std::int32_t collectAmount = 0;

    template <class V>
    void Fields(V& v) {
        DialogFields(v);
        v("collectAmountText", collectAmountText);
        v("collectAmount", collectAmount);
    }

    /// Coins paid by collect presses in this run (the headless report's `collected`).
    static inline std::int64_t collectedCoins = 0;

    void SetReward(std::int32_t collectVal);
    /// Adds collectAmount to the saved balance (the amount stays, the dialog stays open).
    void Callback() override;
};
