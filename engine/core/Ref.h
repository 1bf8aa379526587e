#pragma once
// Ref<T>: a weak handle to an Object or a Component. It reads as null once its target has been
// destroyed (at the end of the frame in which Destroy was called), like the "absent" of the game's
// rules. Game code keeps Refs across calls, never raw pointers.
#include <memory>
#include <type_traits>

namespace engine {

/// Every Object and Component owns one of these; Refs watch it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<char> Watch() const { return token_; }
    void End() { token_.reset(); }
    bool Alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = LifetimeOf(target).Watch();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    /// The raw target even if destroyed; only for identity comparisons (never dereference).
    T* unsafeRaw() const { return ptr_; }

private:
    template <class U>
    static const Lifetime& LifetimeOf(U* p) {
        return p->lifetime();
    }
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

} // namespace engine
