#include "engine/input/Joystick.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

struct Entry {
    Joystick::Handle handle;
    std::string name;
    std::shared_ptr<const Joystick::Provider> provider; // shared: a query holds it while it runs
};

struct Registry {
    std::vector<Entry> entries; // in registration order
    Joystick::Handle next = 1;
};

Registry& R() {
    static Registry r;
    return r;
}

} // namespace

Joystick::Handle Joystick::Register(std::string name, Provider provider) {
    Registry& r = R();
    const Handle h = r.next++;
    r.entries.push_back(
        {h, std::move(name), provider ? std::make_shared<const Provider>(std::move(provider)) : nullptr});
    return h;
}

void Joystick::Unregister(Handle handle) {
    std::erase_if(R().entries, [handle](const Entry& e) { return e.handle == handle; });
}

bool Joystick::Exists(std::string_view name) {
    const auto& es = R().entries;
    return std::any_of(es.begin(), es.end(), [name](const Entry& e) { return e.name == name; });
}

Vec2 Joystick::Get(std::string_view name) {
    // Take the matching providers first: a provider may register or unregister joysticks. The list
    // keeps its storage between queries (a nested query, from inside a provider, has its own).
    static std::vector<std::shared_ptr<const Provider>> shared;
    static int depth = 0;
    std::vector<std::shared_ptr<const Provider>> nested;
    auto& matching = depth == 0 ? shared : nested;
    matching.clear();
    for (const Entry& e : R().entries)
        if (e.name == name && e.provider) matching.push_back(e.provider);
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } inside(depth);
    Vec2 best(0.f);
    float bestLength = 0.f;
    for (const auto& provider : matching) {
        const Vec2 v = (*provider)();
        const float len = v.x * v.x + v.y * v.y;
        if (len > bestLength) { // NaN never wins
            best = v;
            bestLength = len;
        }
    }
    matching.clear(); // the storage stays, the providers are not held
    return best;
}

void Joystick::Clear() {
    R().entries.clear();
}

} // namespace engine
