#pragma once
#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

namespace Vesk {

/// Helpers over sequences; the first argument is the sequence.
class Array {
public:
    /// Calls action on each element in order.
    template <std::ranges::range R, class F>
    requires std::invocable<F&, std::ranges::range_reference_t<R>>
    static void forEach(R&& sequence, F&& action) {
        for (auto&& element : sequence)
            action(element);
    }
    /// Calls action on each element in order, with the running index from 0.
    template <std::ranges::range R, class F>
    requires(!std::invocable<F&, std::ranges::range_reference_t<R>> &&
             std::invocable<F&, std::ranges::range_reference_t<R>, int>) static void forEach(R&& sequence,
                                                                                             F&& action) {
        int index = 0;
        for (auto&& element : sequence)
            action(element, index++);
    }
    /// Sets every element to dflt and returns the same array.
    template <class T>
    static std::vector<T>& clear(std::vector<T>& value, const T& dflt = T{}) {
        for (auto& element : value)
            element = dflt;
        return value;
    }
};

} // namespace Vesk
