#pragma once
// The character shop. Its saved record, ShopManager::Data, is defined in ShopManagerData.h.
class ShopManager {
public:
    struct Data;
};

#include "game/shop/ShopManagerData.h"
