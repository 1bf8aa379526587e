#pragma once
// The saved shop record: coins, owned characters and the character last taken into a match.
#include "engine/core/Event.h"
#include "game/shop/ShopManager.h"
#include "vesk/file/Serializable.h"

#include <cstdint>
#include <vector>

struct ShopManager::Data : Vesk::Serializable<ShopManager::Data> {
    static const char* FullTypeName() { return "ShopManager+Data"; }

    std::int32_t selectedCharacter = 0;
    std::vector<std::int32_t> unlockedCharacters{0}; ///< character 0 is owned from the start
    std::int32_t _currency = 0;                      ///< the coin balance, saved under this name

    /// Raised with the new balance whenever it is written.
    static inline engine::Event<std::int32_t> onCurrencyChanged;

    std::int32_t currency() const { return _currency; }
    /// Stores the balance (no bounds) and tells the subscribers.
    void currency(std::int32_t value);
    /// Writes the balance to itself, so that the subscribers show it.
    void LoadCurrency();

    template <class V>
    void Fields(V& v) {
        v("selectedCharacter", selectedCharacter);
        v("unlockedCharacters", unlockedCharacters);
        v("_currency", _currency);
    }
};
