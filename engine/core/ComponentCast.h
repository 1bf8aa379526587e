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

namespace detail {
struct KnownCast {
    const std::type_info* type = nullptr; // the concrete type the answer was worked out for
    bool is = false;
};
template <class T>
std::vector<KnownCast>& KnownCasts() { // by ComponentType index
    static std::vector<KnownCast> known;
    return known;
}
} // namespace detail

/// ComponentCast for a component whose type index and concrete type the caller has at hand: once
/// the answer is known, the component itself is not read (Object keeps both beside its components).
template <class T>
T* ComponentCastKnown(Component* c, uint32_t index, const std::type_info* type) {
    std::vector<detail::KnownCast>& known = detail::KnownCasts<T>();
    if (index >= known.size()) known.resize(index + 1);
    detail::KnownCast& k = known[index];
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

template <class T>
T* ComponentCast(Component* c) {
    return ComponentCastKnown<T>(c, c->componentType().index(), &typeid(*c));
}

} // namespace engine
