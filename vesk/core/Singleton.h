#pragma once
// Scene singleton: the most recently created T of the scene is the instance. The slot is not
// cleared when the component is destroyed; a destroyed instance reads as absent through Ref.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Vesk {

template <class T>
class Singleton : public engine::Behaviour {
public:
    inline static engine::Ref<T> instance;

    /// The creation handler. Subclasses that override it call this first.
    void Awake() override { instance = GetComponent<T>(); }
};

} // namespace Vesk
