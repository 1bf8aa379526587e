#pragma once
#include "engine/math/Math.h"

#include <concepts>
#include <type_traits>
#include <vector>

namespace engine::ui {
class EventSystem;
}

namespace Vesk {

/// Tests that answer yes or no; the first argument is the value tested.
class Bool {
public:
    /// For a reference (pointer, smart pointer, handle): true if it is empty or its target is
    /// gone, that is if it tests false. For an array (a std::vector, or a pointer to one): true
    /// if it is missing or has no element.
    template <class T>
    static bool nullPtr(const T& value) {
        if constexpr (isVector<T>::value) {
            return value.empty();
        } else if constexpr (std::is_pointer_v<T> &&
                             isVector<std::remove_cv_t<std::remove_pointer_t<T>>>::value) {
            return value == nullptr || value->empty();
        } else {
            return !value;
        }
    }
    /// As above, and calls callback every time: with the result if it takes a bool (the array
    /// form), without arguments otherwise.
    template <class T, class F>
    requires std::invocable<F&, bool> || std::invocable<F&>
    static bool nullPtr(const T& value, F&& callback) {
        bool result = nullPtr(value);
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(callback)) return result; // an empty std::function
        }
        if constexpr (std::invocable<F&, bool>)
            callback(result);
        else
            callback();
        return result;
    }
    /// True if a UI hit test at the current mouse position hits at least one UI element. The test
    /// runs through the current world's event system; the one given only stands for the caller's.
    static bool IsPointerOverUIObject(const engine::ui::EventSystem& eventSystem);
    /// The same at a given screen position (pixels, origin bottom-left).
    static bool IsPointerOverUIObject(const engine::ui::EventSystem& eventSystem,
                                      const engine::Vec2& position);
    /// True if the two points are less than radius apart in their x and y components (z ignored).
    static bool insideCircle(float radius, const engine::Vec3& from, const engine::Vec3& to);

private:
    template <class T>
    struct isVector : std::false_type {};
    template <class T, class A>
    struct isVector<std::vector<T, A>> : std::true_type {};
};

} // namespace Vesk
