#pragma once
// Ref<T>: a weak handle to an Object or a Component. It reads as null once its target has been
// destroyed (at the end of the frame in which Destroy was called), like the "absent" of the game's
// rules. Game code keeps Refs across calls, never raw pointers.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
// One generation number per live Object or Component, in one array: checking a handle reads a
// small contiguous table instead of a heap block of its own. Slot 0 is never live. Single-threaded,
// as the object model is; the table is never freed, so handles stay checkable during shutdown.
struct LifetimeTable {
    std::vector<uint32_t> generations{1};
    std::vector<uint32_t> freeSlots;
    uint64_t ended = 0; // lifetimes ended so far
};
inline LifetimeTable& Lifetimes() {
    static LifetimeTable* table = new LifetimeTable;
    return *table;
}
} // namespace detail

/// Every Object and Component owns one of these; Refs watch it.
class Lifetime {
public:
    /// A view of one Lifetime that tells whether it has ended.
    class Watcher {
    public:
        Watcher() = default;
        bool expired() const { return detail::Lifetimes().generations[slot_] != generation_; }

    private:
        friend class Lifetime;
        Watcher(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
        uint32_t slot_ = 0, generation_ = 0;
    };

    Lifetime() {
        detail::LifetimeTable& t = detail::Lifetimes();
        if (t.freeSlots.empty()) {
            slot_ = static_cast<uint32_t>(t.generations.size());
            t.generations.push_back(1);
        } else {
            slot_ = t.freeSlots.back();
            t.freeSlots.pop_back();
        }
        generation_ = t.generations[slot_];
    }
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() { End(); }

    Watcher Watch() const { return Alive() ? Watcher(slot_, generation_) : Watcher(); }
    void End() {
        if (!Alive()) return;
        detail::LifetimeTable& t = detail::Lifetimes();
        ++t.generations[slot_];
        ++t.ended;
        t.freeSlots.push_back(slot_);
        slot_ = 0;
    }
    bool Alive() const { return slot_ != 0; }

private:
    uint32_t slot_ = 0, generation_ = 0;
};

/// Lifetimes ended so far. While this number holds, every handle that was live is still live, so
/// code that checks many handles every frame (an animator's bones) may check them once per change.
inline uint64_t LifetimesEnded() {
    return detail::Lifetimes().ended;
}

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
    Lifetime::Watcher token_;
};

} // namespace engine
