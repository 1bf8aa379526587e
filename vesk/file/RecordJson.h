#pragma once
// Records as compact JSON: one key per field, in the order the record's Fields() visits them.
// Sprites are stored by asset name; reading one finds or loads the asset of that name, and an unknown
// name becomes an empty sprite asset of that name, so that the name survives a later write.
// A record declares its fields once:
//     template <class V> void Fields(V& v) { v("enableMusic", enableMusic); v("enableSound", enableSound); }
#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "vesk/file/SaveFileError.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk {

namespace json_detail {

using Out = nlohmann::ordered_json;
using In = nlohmann::json;

struct FieldProbe {
    template <class F>
    void operator()(const char*, F&) {}
};

template <class T>
concept Record = requires(T& t, FieldProbe& probe) {
    t.Fields(probe);
};

[[noreturn]] inline void WrongType(const char* expected) {
    throw SaveFileError(std::string("value of the wrong type (expected ") + expected + ")");
}

inline Out ToJson(bool v) {
    return v;
}
inline Out ToJson(std::int32_t v) {
    return v;
}
Out ToJson(float v);
Out ToJson(const std::string& v);
Out ToJson(const engine::Vec2& v);
Out ToJson(const engine::Vec3& v);
Out ToJson(const engine::Quat& v);
Out ToJson(const engine::Color& v);
Out ToJson(const engine::Color32& v);
Out ToJson(engine::Sprite* const& v);

void FromJson(const In& j, bool& v);
void FromJson(const In& j, std::int32_t& v);
void FromJson(const In& j, float& v);
void FromJson(const In& j, std::string& v);
void FromJson(const In& j, engine::Vec2& v);
void FromJson(const In& j, engine::Vec3& v);
void FromJson(const In& j, engine::Quat& v);
void FromJson(const In& j, engine::Color& v);
void FromJson(const In& j, engine::Color32& v);
void FromJson(const In& j, engine::Sprite*& v);

template <class T>
Out ToJson(const std::vector<T>& list);
template <Record T>
Out ToJson(const T& record);
template <class T>
void FromJson(const In& j, std::vector<T>& list);
template <Record T>
void FromJson(const In& j, T& record);

struct Writer {
    Out object = Out::object();
    template <class F>
    void operator()(const char* name, const F& field) {
        object[name] = ToJson(field);
    }
};

struct Reader {
    const In& object;
    template <class F>
    void operator()(const char* name, F& field) {
        auto it = object.find(name);
        if (it == object.end()) return; // a missing key keeps the field's default
        try {
            FromJson(*it, field);
        } catch (const SaveFileError& e) {
            throw SaveFileError(std::string("\"") + name + "\": " + e.what());
        }
    }
};

template <class T>
Out ToJson(const std::vector<T>& list) {
    Out a = Out::array();
    for (const auto& item : list)
        a.push_back(ToJson(static_cast<const T&>(item)));
    return a;
}

template <Record T>
Out ToJson(const T& record) {
    Writer w;
    const_cast<T&>(record).Fields(w); // Fields() only reads through the writer
    return std::move(w.object);
}

template <class T>
void FromJson(const In& j, std::vector<T>& list) {
    if (!j.is_array()) WrongType("array");
    std::vector<T> read;
    read.reserve(j.size());
    for (const auto& item : j) {
        T value{};
        FromJson(item, value);
        read.push_back(std::move(value));
    }
    list = std::move(read);
}

template <Record T>
void FromJson(const In& j, T& record) {
    if (!j.is_object()) WrongType("object");
    Reader r{j};
    record.Fields(r);
}

} // namespace json_detail

class RecordJson {
public:
    /// The largest JSON text of a record; a longer one is not a save (and is not written).
    static constexpr std::size_t maxTextBytes = 4u << 20;
    /// The deepest nesting a record needs (the preference store: record, table, list, vector).
    static constexpr int maxDepth = 8;

    /// Compact JSON of the record. Throws SaveFileError when it is larger than maxTextBytes.
    template <json_detail::Record T>
    static std::string Write(const T& record) {
        return Dump(json_detail::ToJson(record));
    }

    /// The record read from a JSON text: each key sets the field of that name; a missing key keeps the
    /// default. Throws SaveFileError when the text does not parse, is too large or too deep, or holds a
    /// value of the wrong type for a field.
    template <json_detail::Record T>
    static T Read(std::string_view text) {
        T record{};
        json_detail::FromJson(Parse(text), record);
        return record;
    }

    /// Parses with the size and depth limits above.
    static nlohmann::json Parse(std::string_view text);
    /// Compact text; invalid UTF-8 in a string becomes U+FFFD rather than failing.
    static std::string Dump(const nlohmann::ordered_json& value);
};

} // namespace Vesk
