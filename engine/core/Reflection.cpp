/*
 * Holds the parts of field loading that need no templates: error locations, the readers for values
 * with more than one JSON form, prefab lookup and the map from names to component types. A
 * malformed value ends in LoadContext::Fail, which throws a LoadError, so the code after a failed
 * check is not reached. The type map stores pointers, so a registered ComponentType has to outlive
 * its lookups.
 */
#include "engine/core/Reflection.h"

#include <cstdio>
#include <map>

#include "engine/core/Prefabs.h"

namespace engine {

std::string LoadContext::Where() const {
    std::string w = file.empty() ? "<memory>" : file;
    if (!object.empty()) w += ": object '" + object + "'";
    if (!component.empty()) w += ", component '" + component + "'";
    // Names are joined with dots but indices are not: "waves", "[2]", "count" becomes
    // waves[2].count.
    if (!fieldPath.empty()) {
        std::string f;
        for (auto& p : fieldPath)
            f += (f.empty() || p[0] == '[') ? p : "." + p;
        w += ", field '" + f + "'";
    }
    return w;
}

void LoadContext::Fail(const std::string& problem) const {
    throw LoadError(Where() + ": " + problem);
}

void ReadQuat(const Json& j, Quat& q, LoadContext& ctx) {
    auto numbers = [&](size_t n) {
        return j.is_array() && j.size() == n &&
               std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); });
    };
    if (numbers(3))
        q = math::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    else if (numbers(4))
        q = glm::normalize(Quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
    else
        ctx.Fail("expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
}

void ReadColor(const Json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned v[4] = {0, 0, 0, 255};
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(),
                                    [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
        if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // The digits are already checked, so stoul cannot throw. "#ff8000" holds three pairs and
        // gives 255, 128, 0, with alpha left at 255.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i)
            v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + 2 * i, 2), nullptr, 16));
        c = Color(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
        return;
    }
    const bool ok = j.is_array() && (j.size() == 3 || j.size() == 4) &&
                    std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); });
    if (!ok) ctx.Fail("expected a colour [r, g, b(, a)] or \"#rrggbb\"");
    c = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
              j.size() == 4 ? j[3].get<float>() : 1.f);
}

Json WriteColor(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

Object* ResolvePrefab(const std::string& name, LoadContext& ctx) {
    std::string error;
    Object* o = Prefabs::Get(name, &error);
    if (!o) ctx.Fail("unknown prefab '" + name + "'" + (error.empty() ? "" : " (" + error + ")"));
    return o;
}

namespace {
// Inside a function so that the map exists at its first use, even when that happens during static
// initialisation of another source file.
std::map<std::string, const ComponentType*>& Registry() {
    static std::map<std::string, const ComponentType*> r;
    return r;
}
} // namespace

std::unique_ptr<Component> ComponentType::Create() const {
    return create_();
}

void ComponentType::Register(const ComponentType& type) {
    // A later type with the same name replaces the earlier one.
    Registry()[type.name()] = &type;
}

const ComponentType* ComponentType::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

} // namespace engine
