#pragma once
// Builds the not-enough-coins and collect dialogs in code, hidden, on an overlay canvas of their
// own under `parent` (or at the scene root).
namespace engine {
class Object;
}
class DialogNoMoney;
class DialogCollect;

struct ShopDialogs {
    DialogNoMoney* noMoney = nullptr;
    DialogCollect* collect = nullptr;
};

ShopDialogs BuildShopDialogs(engine::Object* parent = nullptr);
