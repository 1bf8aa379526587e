#pragma once
// Persistent manager: the first T created stays (and survives scene loads); an object carrying a
// later T destroys itself.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Vesk {

template <class T>
class ManagerSingleton : public engine::Behaviour {
public:
    inline static engine::Ref<T> instance;

    /// The creation handler. Subclasses that override it call this first; their own code after
    /// the call still runs in that frame even when the object destroys itself.
    void Awake() override {
        if (!instance) {
            instance = GetComponent<T>();
            engine::Object::DontDestroyOnLoad(&object());
        } else {
            engine::Object::Destroy(&object());
        }
    }
};

} // namespace Vesk
