/*
 * Defines the ShopItem component; its methods are inline in the header.
 */
#include "game/shop/ShopItem.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(ShopItem)
