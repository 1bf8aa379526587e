#include "engine/input/Joystick.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Entry {
    Joystick::Handle handle;
    std::string name;
    Joystick::Provider provider;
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
    r.entries.push_back({h, std::move(name), std::move(provider)});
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
    // Copy the matching providers first: a provider may register or unregister joysticks.
    std::vector<Provider> matching;
    for (const Entry& e : R().entries)
        if (e.name == name && e.provider) matching.push_back(e.provider);
    Vec2 best(0.f);
    float bestLength = 0.f;
    for (const Provider& p : matching) {
        const Vec2 v = p();
        const float len = v.x * v.x + v.y * v.y;
        if (len > bestLength) { // NaN never wins
            best = v;
            bestLength = len;
        }
    }
    return best;
}

void Joystick::Clear() {
    R().entries.clear();
}

} // namespace engine
