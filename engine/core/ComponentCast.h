#pragma once
// ComponentCast<T>(c): what dynamic_cast<T*>(c) gives, with the answer remembered per concrete
// component type. A type's bases never change, so after the first cast for a type the check is an
// array read; GetComponent and its relatives make it on every component they pass. A subclass that
// shares its base's ComponentType (no ENGINE_COMPONENT of its own) is cast the ordinary way.
// Single-threaded, as the object model is.
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

namespace engine {

template <class T>
T* ComponentCast(Component* c) {
    struct Known {
        const std::type_info* type = nullptr; // the concrete type the answer was worked out for
        bool is = false;
    };
    static std::vector<Known> known; // by ComponentType index
    const uint32_t index = c->componentType().index();
    const std::type_info* type = &typeid(*c);
    if (index >= known.size()) known.resize(index + 1);
    Known& k = known[index];
    if (k.type != type) {
        T* t = dynamic_cast<T*>(c);
        if (!k.type) k = {type, t != nullptr};
        return t;
    }
    if (!k.is) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c); // an interface beside Component: the cast moves the pointer
}

} // namespace engine
