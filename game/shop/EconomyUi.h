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

class SettingsPanel;
/// Builds the settings panel (hidden) and its gear button at the top right (under the shop's
/// purse), on an overlay
/// canvas of their own under `parent` (or at the scene root).
SettingsPanel* BuildSettingsPanel(engine::Object* parent = nullptr);

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

/// Placed in a scene with the shop and the HUD: builds the dialogs and the settings panel there.
class EconomyScreens : public engine::Behaviour {
    ENGINE_COMPONENT(EconomyScreens)
public:
    template <class V>
    void Fields(V&) {}
    void Awake() override;
};
