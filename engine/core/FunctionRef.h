#pragma once
// FunctionRef<R(A...)>: a reference to a callable, for a callback that is called during one call
// and not kept (the filters of scene queries). Unlike std::function it copies nothing and calls
// through one plain function pointer; the callable must outlive every call made through the
// reference (a lambda passed straight to a function lives until that call returns).
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef> &&
                                                std::is_invocable_r_v<R, const F&, A...>>>
    FunctionRef(const F& f) // NOLINT: converts like std::function does
        : target_(static_cast<const void*>(&f)), call_([](const void* t, A... a) -> R {
              return (*static_cast<const F*>(t))(std::forward<A>(a)...);
          }) {}

    R operator()(A... a) const { return call_(target_, std::forward<A>(a)...); }

private:
    const void* target_;
    R (*call_)(const void*, A...);
};

} // namespace engine
