#include "vesk/ui/Health.h"

#include "engine/core/Reflection.h"
#include "vesk/ui/HealthManager.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(Health)

engine::SpriteRenderer* Health::spriteRenderer() {
    if (!lookedUp_) {
        _spriteRenderer = GetComponent<engine::SpriteRenderer>();
        lookedUp_ = true;
    }
    return _spriteRenderer.get();
}

void Health::SetHealth(int value) {
    _health = value;
    if (engine::SpriteRenderer* sr = spriteRenderer()) {
        engine::Material* m = sr->material();
        // A bar without a configured material still cuts its sprite by the fill.
        if (m->fillParameter.empty()) m->fillParameter = property;
        // No full health yet means nothing to show (and no division by zero).
        m->SetFloat(property,
                    startHealth != 0 ? static_cast<float>(_health) / static_cast<float>(startHealth) : 0.f);
        sr->SetEnabled(0 < _health && _health < startHealth);
    }
    if (onValueChanged) onValueChanged(_health);
}

void Health::LoadHealth(int Health) {
    startHealth = Health;
    SetHealth(Health);
}

void Health::OnDisable() {
    if (HealthManager::instance) HealthManager::instance->Remove(this);
}

} // namespace Vesk
