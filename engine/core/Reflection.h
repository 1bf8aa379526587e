/*
 * Turns one Fields method per type into a loader, a copier and a writer by passing it three
 * different visitors. Each visitor hands a field to ReadValue, CopyValue or WriteValue, which
 * picks a branch by the field's type at compile time and comes back through ReadFields, CopyFields
 * or WriteFields for nested records. Loading has two steps: values are stored at once, while
 * references by object id are queued in LoadContext::fixups and have to be run after the objects
 * exist. ComponentType::Make wraps the same functions so that components can be handled without
 * knowing their class.
 */
#pragma once
// Field reflection: one `template <class V> void Fields(V& v)` per component or record drives
// loading from JSON (scenes, prefabs, config assets), copying on Instantiate (Refs into the copied
// hierarchy are remapped to the copies) and writing JSON for tools. Include this header only in
// .cpp files (it brings in nlohmann-json).
//
// Lifecycle overrides (Update, LateUpdate, ...) must be public so that ComponentType::Make can see
// which ones a class overrides.
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

using Json = nlohmann::json;

// Thrown by LoadContext::Fail; what() holds the location from Where followed by the problem.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where a load is (file, object, component, field) so that errors name all of them.
class LoadContext {
public:
    std::string file;
    std::string object;
    std::string component;
    // The path from the component or record down to the value being read. Names and "[i]" entries
    // are pushed before a nested read and popped after it, so Fail can be called at any depth
    // without being told where it is.
    std::vector<std::string> fieldPath;
    /// Local object id -> object, for Ref fields (set by the scene loader).
    std::function<Object*(long long id)> findObject;
    /// Run after every object of the file exists (Ref resolution).
    std::vector<std::function<void()>> fixups;

    [[noreturn]] void Fail(const std::string& problem) const;
    std::string Where() const;
};

/// Old -> new objects and components of one Instantiate.
class CloneContext {
public:
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    // Anything outside the copied hierarchy, null included, is not in the map and comes back
    // unchanged, so a copy keeps pointing at the same outside object as its source.
    Object* Remap(Object* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    // Goes through the owning object, so transforms need no entries in the components map.
    Transform* Remap(Transform* t) const { return t ? &Remap(&t->object())->transform() : nullptr; }
    template <class T>
    requires std::is_base_of_v<Component, T> T* Remap(T* c) const {
        // The cast is unchecked: the map has to pair each component with a copy of the same class.
        auto it = components.find(c);
        return it == components.end() ? c : static_cast<T*>(it->second);
    }
};

// True when T has a Fields method that accepts this visitor. The value functions use it to tell
// records from plain values.
template <class T, class V>
concept HasFields = requires(T& t, V& v) {
    t.Fields(v);
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

// Declared ahead because the templates below call each other in a circle: ReadValue calls
// ReadFields, which runs a JsonFieldReader, which calls ReadValue for each field it finds.
struct JsonFieldReader;
struct PairCopier;
struct JsonFieldWriter;

template <class T>
void ReadValue(const Json& j, T& value, LoadContext& ctx);
template <class T>
void ReadFields(T& record, const Json& j, LoadContext& ctx);
template <class T>
void CopyValue(T& dst, const T& src, CloneContext& ctx);
template <class T>
void CopyFields(T& dst, const T& src, CloneContext& ctx);
template <class T>
Json WriteValue(const T& value);
template <class T>
void WriteFields(const T& record, Json& out);

/// Resolves a loaded reference (object id or prefab name) to the field's target type.
Object* ResolvePrefab(const std::string& name, LoadContext& ctx);

// Turns an object into what the Ref field holds: the object itself, its transform, or its
// component of type U. A missing component is a load error, so the result is not null.
template <class U>
U* RefTargetOf(Object* o, LoadContext& ctx) {
    if constexpr (std::is_same_v<U, Object>)
        return o;
    else if constexpr (std::is_same_v<U, Transform>)
        return &o->transform();
    else {
        U* c = o->GetComponent<U>();
        if (!c) ctx.Fail("object '" + o->name + "' has no component of the field's type");
        return c;
    }
}

struct JsonFieldReader {
    const Json& json;
    LoadContext& ctx;
    std::vector<std::string> seen;

    template <class F>
    void operator()(const char* name, F& field) {
        // Noted before the lookup, so that seen lists the names the record knows and not just
        // those present in the JSON. ReadFields needs the full list to spot unknown keys.
        seen.emplace_back(name);
        auto it = json.find(name);
        // An absent key is no error: the field keeps the value it had, normally its default.
        if (it == json.end()) return;
        ctx.fieldPath.emplace_back(name);
        ReadValue(*it, field, ctx);
        ctx.fieldPath.pop_back();
    }
};

// Fields visits only the destination; the source field is found at the same byte offset. A field
// 24 bytes into dst is read from srcBase + 24. So both records must be of exactly the same type,
// and Fields may pass only members stored inside the record itself, not a local variable or
// something behind a pointer.
struct PairCopier {
    char* dstBase;
    const char* srcBase;
    CloneContext& ctx;
    template <class F>
    void operator()(const char*, F& dstField) {
        const F& srcField =
            *reinterpret_cast<const F*>(srcBase + (reinterpret_cast<char*>(&dstField) - dstBase));
        CopyValue(dstField, srcField, ctx);
    }
};

struct JsonFieldWriter {
    Json& out;
    template <class F>
    void operator()(const char* name, F& field) {
        out[name] = WriteValue(field);
    }
};

template <class T>
void ReadFields(T& record, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
    JsonFieldReader r{j, ctx, {}};
    // A type without Fields leaves seen empty, so it accepts only an empty JSON object.
    if constexpr (HasFields<T, JsonFieldReader>) record.Fields(r);
    // Rejecting keys that no field claimed turns a misspelt name into an error; otherwise the
    // field would silently keep its default.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto& s : r.seen)
            known = known || s == it.key();
        if (!known) {
            ctx.fieldPath.push_back(it.key());
            ctx.Fail("unknown field");
        }
    }
}

void ReadColor(const Json& j, Color& c, LoadContext& ctx);
void ReadQuat(const Json& j, Quat& q, LoadContext& ctx);

template <class T>
void ReadValue(const Json& j, T& value, LoadContext& ctx) {
    // Comes before the integral branch because bool is an integral type too, and would otherwise
    // be read as a number.
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        value = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer (enumeration value)");
        value = static_cast<T>(j.get<long long>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer");
        // Read wide and compared before narrowing: 300 for a uint8_t field fails here instead of
        // becoming 44.
        const long long v = j.get<long long>();
        if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long long>(std::numeric_limits<T>::max()))
            ctx.Fail("integer out of range");
        value = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ctx.Fail("expected a number");
        value = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ctx.Fail("expected a string");
        value = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        constexpr int n = T::length();
        if (!j.is_array() || static_cast<int>(j.size()) != n ||
            !std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); }))
            ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
        for (int i = 0; i < n; ++i)
            value[i] = j[i].template get<float>();
    } else if constexpr (std::is_same_v<T, Quat>) {
        ReadQuat(j, value, ctx);
    } else if constexpr (std::is_same_v<T, Color>) {
        ReadColor(j, value, ctx);
    } else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        if (j.is_null()) {
            value = nullptr;
        } else if (j.is_number_integer()) {
            const long long id = j.get<long long>();
            if (!ctx.findObject) ctx.Fail("object references are not allowed here");
            // The deferred step runs when ctx has moved on to other fields, so it keeps its own
            // copy of the location. Clearing the copied fixups keeps each queued step from
            // carrying all the earlier ones.
            LoadContext where = ctx; // copy of the location for the deferred error message
            where.fixups.clear();
            // Captures the field by address: the record must be neither moved nor destroyed until
            // the fixups have run. The lambda is mutable because RefTargetOf takes a non-const
            // context.
            ctx.fixups.push_back([&value, id, where]() mutable {
                Object* o = where.findObject(id);
                if (!o) where.Fail("no object with id " + std::to_string(id));
                value = RefTargetOf<U>(o, where);
            });
        } else if (j.is_object() && j.contains("prefab") && j["prefab"].is_string()) {
            // A prefab does not depend on the objects of this file, so it is resolved at once. The
            // Ref then points at the prefab's template, not at a live copy.
            Object* o = ResolvePrefab(j["prefab"].get<std::string>(), ctx);
            value = RefTargetOf<U>(o, ctx);
        } else {
            ctx.Fail("expected an object id, {\"prefab\": name} or null");
        }
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        if (!j.is_array()) ctx.Fail("expected an array");
        // Clearing first gives fresh default elements, so keys absent from an entry do not keep
        // values of an older one. Resizing once, before any element is read, keeps element
        // addresses stable for the fixups that capture them.
        value.clear();
        value.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<E, bool>) {
                // vector<bool> packs its bits and cannot give out a bool&, so the value goes
                // through a local.
                bool b = false;
                ReadValue(j[i], b, ctx);
                value[i] = b;
            } else {
                ReadValue(j[i], value[i], ctx);
            }
            ctx.fieldPath.pop_back();
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        using E = typename IsSharedPtr<T>::Element;
        if (j.is_null()) {
            value = nullptr;
        } else {
            auto p = std::make_shared<E>();
            ReadValue(j, *p, ctx);
            value = std::move(p);
        }
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Asset, std::remove_pointer_t<T>>) {
        using A = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (j.is_null()) {
            value = nullptr;
        } else {
            if (!j.is_string()) ctx.Fail("expected an asset name");
            A* a = Assets::Load<A>(j.get<std::string>());
            if (!a) ctx.Fail("unknown asset '" + j.get<std::string>() + "'");
            value = a;
        }
    } else if constexpr (HasFields<T, JsonFieldReader>) {
        ReadFields(value, j, ctx);
    } else {
        // The condition depends on T, so it fails only when a field of an unsupported type is
        // actually instantiated.
        static_assert(sizeof(T) == 0, "no JSON reader for this field type");
    }
}

// Copies only what Fields lists. For a component, any other member keeps the value its constructor
// gave it in the copy.
template <class T>
void CopyFields(T& dst, const T& src, CloneContext& ctx) {
    PairCopier c{reinterpret_cast<char*>(&dst), reinterpret_cast<const char*>(&src), ctx};
    dst.Fields(c);
}

template <class T>
void CopyValue(T& dst, const T& src, CloneContext& ctx) {
    if constexpr (IsRef<T>::value) {
        // A Ref whose target has been destroyed reads as null here and is copied as null.
        dst = ctx.Remap(src.get());
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        if constexpr (std::is_same_v<E, bool>) {
            dst = src;
        } else {
            // Element by element, because a plain vector assignment would leave Refs inside the
            // elements pointing into the source hierarchy.
            dst.resize(src.size());
            for (size_t i = 0; i < src.size(); ++i)
                CopyValue(dst[i], src[i], ctx);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        using E = typename IsSharedPtr<T>::Element;
        if (!src)
            dst = nullptr;
        else {
            // Gives the copy its own object, so changing it does not affect the source. The copy
            // constructor brings over all members, then CopyFields redoes the listed ones to remap
            // their Refs. Two fields that shared one object end up with one each.
            auto p = std::make_shared<E>(*src);
            if constexpr (HasFields<E, PairCopier>) CopyFields(*p, *src, ctx);
            dst = std::move(p);
        }
    } else if constexpr (HasFields<T, PairCopier> && std::is_copy_assignable_v<T>) {
        // Assignment first, for members that Fields does not list; CopyFields then overwrites the
        // listed ones with remapped Refs. In the other order the assignment would undo the
        // remapping. A record that cannot be assigned gets only its listed fields, in the next
        // branch.
        dst = src;
        CopyFields(dst, src, ctx);
    } else if constexpr (HasFields<T, PairCopier>) {
        CopyFields(dst, src, ctx);
    } else {
        // Plain values and raw pointers, so an asset pointer in the copy names the same asset as
        // the source.
        dst = src;
    }
}

Json WriteColor(const Color& c);

template <class T>
Json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<long long>(value);
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        Json a = Json::array();
        for (int i = 0; i < T::length(); ++i)
            a.push_back(value[i]);
        return a;
    } else if constexpr (std::is_same_v<T, Quat>) {
        // Same order as ReadQuat expects, with w last.
        return Json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<T, Color>) {
        return WriteColor(value);
    } else if constexpr (IsRef<T>::value) {
        // Written as the name of the target's object, null once the target is gone. ReadValue
        // takes an id or a prefab for a Ref, so this form is for people and tools to read.
        auto* p = value.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<typename IsRef<T>::Target, Object>)
            return p->name;
        else
            return p->object().name;
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : value) {
            if constexpr (std::is_same_v<typename IsVector<T>::Element, bool>)
                a.push_back(static_cast<bool>(e));
            else
                a.push_back(WriteValue(e));
        }
        return a;
    } else if constexpr (IsSharedPtr<T>::value) {
        return value ? WriteValue(*value) : Json(nullptr);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Asset, std::remove_pointer_t<T>>) {
        return value ? Json(value->name) : Json(nullptr);
    } else if constexpr (HasFields<T, JsonFieldWriter>) {
        Json o = Json::object();
        WriteFields(value, o);
        return o;
    } else {
        // A type with no JSON form becomes a placeholder instead of stopping the build as
        // ReadValue does.
        return "?";
    }
}

template <class T>
void WriteFields(const T& record, Json& out) {
    JsonFieldWriter w{out};
    // Fields is not const because the reader and copier write through it. JsonFieldWriter only
    // reads, so casting away const changes nothing in the record.
    const_cast<T&>(record).Fields(w);
}

template <class T>
ComponentType ComponentType::Make(const char* name) {
    // The type of &T::Update names the class that declares the function: it is void
    // (Component::*)() while T merely inherits it and changes once T or a class between them
    // overrides it. The bits in cb thus mark only the callbacks that a class really has.
    uint32_t cb = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) cb |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) cb |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) cb |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) cb |= kCallOnGUI;
    // The lambdas restore the concrete type with static_cast, so they must be given components of
    // class T. Loading has no HasFields test because ReadFields makes it itself and still rejects
    // unknown keys.
    return ComponentType(
        name, typeid(T), cb, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        [](Component& d, const Component& s, CloneContext& c) {
            if constexpr (HasFields<T, PairCopier>)
                CopyFields(static_cast<T&>(d), static_cast<const T&>(s), c);
        },
        [](Component& d, const Json& j, LoadContext& c) { ReadFields(static_cast<T&>(d), j, c); },
        [](const Component& s, Json& out) {
            if constexpr (HasFields<T, JsonFieldWriter>) WriteFields(static_cast<const T&>(s), out);
        });
}

} // namespace engine

// Defines T::StaticType, with NAME as the type's name in JSON and lookups. The function's static
// is built on the first call and keeps its address until the program ends, as
// ComponentType::Register needs, since it stores a pointer.
#define ENGINE_DEFINE_COMPONENT_NAMED(T, NAME)                                                               \
    const ::engine::ComponentType& T::StaticType() {                                                         \
        static const ::engine::ComponentType type = ::engine::ComponentType::Make<T>(NAME);                  \
        return type;                                                                                         \
    }
// Uses the class name exactly as written in the macro call, so renaming the class also changes the
// name that files must use.
#define ENGINE_DEFINE_COMPONENT(T) ENGINE_DEFINE_COMPONENT_NAMED(T, #T)
