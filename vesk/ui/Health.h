#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

#include <functional>
#include <string>

namespace Vesk {

/// A world-space health bar drawn by the sprite renderer on its object. The fill fraction goes to
/// a float parameter of the renderer's material; a full or an empty bar is hidden.
class Health : public engine::Behaviour {
    ENGINE_COMPONENT(Health)
public:
    /// Name of the material's float parameter that receives the fill fraction.
    std::string property = "_Horizontal";
    int startHealth = 0;
    /// Called with the new health after every change.
    std::function<void(int)> onValueChanged;

    /// The sprite renderer on the bar's object, looked up once.
    engine::SpriteRenderer* spriteRenderer();
    int health() const { return _health; }
    /// Stores value, shows the fill fraction, shows the bar only while 0 < health < startHealth,
    /// then calls onValueChanged.
    void SetHealth(int value);
    /// A full bar (hence hidden) of the given size.
    void LoadHealth(int Health);

    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("property", property);
        v("_health", _health);
        v("startHealth", startHealth);
    }

private:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    bool lookedUp_ = false;
    int _health = 0;
};

} // namespace Vesk
