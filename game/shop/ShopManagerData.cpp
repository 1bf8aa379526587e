/*
 * Writes the coin balance and passes each write on to onCurrencyChanged's subscribers.
 */
#include "game/shop/ShopManagerData.h"

void ShopManager::Data::currency(std::int32_t value) {
    _currency = value;
    if (onCurrencyChanged.HasSubscribers()) onCurrencyChanged.Invoke(value);
}

void ShopManager::Data::LoadCurrency() {
    currency(currency());
}
