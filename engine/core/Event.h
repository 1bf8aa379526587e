#pragma once
// Multicast event with add / remove and "has subscribers", raised synchronously in subscription
// order. Raising works on a snapshot, so handlers may subscribe or unsubscribe while it runs.
// Member-function subscriptions compare equal by (object, method), so the same pair can be removed.
// A member-function subscription is stored without a std::function, and removed subscriptions keep
// their slot for the next one, so subscribing again (a name tag coming back) allocates nothing.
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
        return AddSlot(Handler(), obj, KeyOf(method), &CallMember<T>);
    }

    void Remove(Handle handle) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if ((*it)->id == handle) {
                Retire(it);
                return;
            }
    }

    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        const MethodKey key = KeyOf(method);
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
            if ((*it)->owner == obj && (*it)->key == key) {
                Retire(std::next(it).base());
                return;
            }
    }

    bool HasSubscribers() const { return !slots_.empty(); }
    size_t SubscriberCount() const { return slots_.size(); }
    void Clear() {
        slots_.clear();
        spare_.clear();
    }

    void Invoke(Args... args) const {
        if (slots_.empty()) return;
        // The snapshot of a few subscribers lives on the stack: raising an event every frame
        // allocates nothing.
        if (slots_.size() <= kInlineSnapshot) {
            std::array<std::shared_ptr<Slot>, kInlineSnapshot> snapshot;
            const size_t n = slots_.size();
            std::copy(slots_.begin(), slots_.end(), snapshot.begin());
            for (size_t i = 0; i < n; ++i)
                snapshot[i]->Call(args...);
            return;
        }
        const auto snapshot = slots_;
        for (const auto& s : snapshot)
            s->Call(args...);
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
        Handler fn;                                     // a free handler
        void* owner;                                    // the object of a member subscription
        MethodKey key;                                  // its method
        void (*member)(const Slot&, Args...) = nullptr; // calls owner->method
        void Call(Args... a) const {
            if (member)
                member(*this, a...);
            else
                fn(a...);
        }
    };

    template <class T>
    static void CallMember(const Slot& s, Args... a) {
        void (T::*method)(Args...);
        std::memcpy(&method, s.key.bytes, sizeof method);
        (static_cast<T*>(s.owner)->*method)(a...);
    }

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
        MethodKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }

    Handle AddSlot(Handler fn, void* owner, MethodKey key, void (*member)(const Slot&, Args...) = nullptr) {
        const Handle id = ++nextId_;
        // Room for the spares while subscribing, not on removal: one per subscriber there ever was.
        if (spare_.capacity() < std::max(kSpareSlots, slots_.size() + 1))
            spare_.reserve(std::max({kSpareSlots, slots_.size() + 1, 2 * spare_.capacity()}));
        // A retired slot that no running Invoke still holds is used again.
        std::shared_ptr<Slot> slot;
        for (auto it = spare_.begin(); it != spare_.end(); ++it)
            if (it->use_count() == 1) {
                slot = std::move(*it);
                spare_.erase(it);
                break;
            }
        if (slot)
            *slot = Slot{id, std::move(fn), owner, key, member};
        else
            slot = std::make_shared<Slot>(Slot{id, std::move(fn), owner, key, member});
        slots_.push_back(std::move(slot));
        mostSubscribers_ = std::max(mostSubscribers_, slots_.size());
        return id;
    }

    void Retire(typename std::vector<std::shared_ptr<Slot>>::iterator it) {
        std::shared_ptr<Slot> slot = std::move(*it);
        slots_.erase(it);
        // As many spares as there were ever subscribers: a crowd's name tags all leave and come back.
        if (spare_.size() < std::max(kSpareSlots, mostSubscribers_)) {
            // What a free handler captured goes now, unless a running Invoke is calling it.
            if (slot.use_count() == 1) slot->fn = nullptr;
            spare_.push_back(std::move(slot));
        }
    }

    static constexpr size_t kSpareSlots = 4;
    std::vector<std::shared_ptr<Slot>> slots_;
    std::vector<std::shared_ptr<Slot>> spare_; // removed subscriptions' slots, for the next ones
    size_t mostSubscribers_ = 0;
    Handle nextId_ = 0;
};

} // namespace engine
