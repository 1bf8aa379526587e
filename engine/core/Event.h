#pragma once
// Multicast event with add / remove and "has subscribers", raised synchronously in subscription
// order. Raising works on a snapshot, so handlers may subscribe or unsubscribe while it runs.
// Member-function subscriptions compare equal by (object, method), so the same pair can be removed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = uint64_t;

    /// Adds a free handler; the returned handle removes it.
    Handle Add(Handler handler) { return AddSlot(std::move(handler), nullptr, {}); }

    /// Adds obj->method; Remove(obj, method) removes the most recent such subscription.
    template <class T>
    Handle Add(T* obj, void (T::*method)(Args...)) {
        return AddSlot([obj, method](Args... a) { (obj->*method)(a...); }, obj, KeyOf(method));
    }

    void Remove(Handle handle) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if ((*it)->id == handle) {
                slots_.erase(it);
                return;
            }
    }

    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        const MethodKey key = KeyOf(method);
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
            if ((*it)->owner == obj && (*it)->key == key) {
                slots_.erase(std::next(it).base());
                return;
            }
    }

    bool HasSubscribers() const { return !slots_.empty(); }
    size_t SubscriberCount() const { return slots_.size(); }
    void Clear() { slots_.clear(); }

    void Invoke(Args... args) const {
        if (slots_.empty()) return;
        // The snapshot of a few subscribers lives on the stack: raising an event every frame
        // allocates nothing.
        if (slots_.size() <= kInlineSnapshot) {
            std::array<std::shared_ptr<Slot>, kInlineSnapshot> snapshot;
            const size_t n = slots_.size();
            std::copy(slots_.begin(), slots_.end(), snapshot.begin());
            for (size_t i = 0; i < n; ++i)
                snapshot[i]->fn(args...);
            return;
        }
        const auto snapshot = slots_;
        for (const auto& s : snapshot)
            s->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    static constexpr size_t kInlineSnapshot = 8;
    struct MethodKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Slot {
        Handle id;
        Handler fn;
        const void* owner;
        MethodKey key;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
        MethodKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }

    Handle AddSlot(Handler fn, const void* owner, MethodKey key) {
        const Handle id = ++nextId_;
        slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(fn), owner, key}));
        return id;
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    Handle nextId_ = 0;
};

} // namespace engine
