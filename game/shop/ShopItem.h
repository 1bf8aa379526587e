#pragma once
// A shop entry record and the component that holds one. The character shop takes its prices from
// the characters and uses neither; they stay for shops that list priced items.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class ShopItem;

struct ShopItemData {
    std::int32_t cost = 0;
    ShopItem* shopItem = nullptr;
};

class ShopItem : public engine::Behaviour {
    ENGINE_COMPONENT(ShopItem)
public:
    const ShopItemData& data() const { return data_; }
    void LoadData(const ShopItemData& data) { data_ = data; }

    template <class V>
    void Fields(V&) {}

private:
    ShopItemData data_;
};
