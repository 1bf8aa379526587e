/*
 * Turns field values into JSON and back with one ToJson and one FromJson overload per type, and
 * applies the size and depth limits to JSON text. Vectors, quaternions and colours become objects
 * with one key per component. They are read through the same Reader that records use, so an error
 * message gains the name of each level on its way out. A value of the wrong type or range throws
 * SaveFileError.
 */
#include "vesk/file/RecordJson.h"

#include "engine/core/Asset.h"
#include "engine/core/Portability.h"
#include "engine/core/World.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vesk {

namespace json_detail {

// JSON has no number for NaN or the infinities, so they are stored as the three strings that
// FromJson for float accepts.
Out ToJson(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // The shortest decimal text of the float, read as a double, prints back as that same text.
    char buf[64];
    // Widening 0.1f directly would put 0.10000000149011612 in the file; going through its shortest
    // text puts 0.1 there.
    engine::ShortestText(buf, v);
    return std::strtod(buf, nullptr);
}

Out ToJson(const std::string& v) {
    return v;
}
Out ToJson(const engine::Vec2& v) {
    return Out{{"x", ToJson(v.x)}, {"y", ToJson(v.y)}};
}
Out ToJson(const engine::Vec3& v) {
    return Out{{"x", ToJson(v.x)}, {"y", ToJson(v.y)}, {"z", ToJson(v.z)}};
}
Out ToJson(const engine::Quat& v) {
    return Out{{"x", ToJson(v.x)}, {"y", ToJson(v.y)}, {"z", ToJson(v.z)}, {"w", ToJson(v.w)}};
}
Out ToJson(const engine::Color& v) {
    return Out{{"r", ToJson(v.r)}, {"g", ToJson(v.g)}, {"b", ToJson(v.b)}, {"a", ToJson(v.a)}};
}
Out ToJson(const engine::Color32& v) {
    return Out{{"r", std::int32_t(v.r)},
               {"g", std::int32_t(v.g)},
               {"b", std::int32_t(v.b)},
               {"a", std::int32_t(v.a)}};
}
Out ToJson(engine::Sprite* const& v) {
    if (!v) return nullptr;
    return v->name;
}

void FromJson(const In& j, bool& v) {
    if (!j.is_boolean()) WrongType("true or false");
    v = j.get<bool>();
}

void FromJson(const In& j, std::int32_t& v) {
    // The parser keeps non-negative integers as unsigned 64-bit values, so both forms are checked
    // before narrowing: 2147483648 is refused here, while -2147483648 passes in the branch below.
    // A number written with a fraction, such as 2.0, is neither form and is refused too.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int32_t>::max())) WrongType("32-bit integer");
        v = std::int32_t(u);
    } else if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            WrongType("32-bit integer");
        v = std::int32_t(i);
    } else
        WrongType("32-bit integer");
}

void FromJson(const In& j, float& v) {
    if (j.is_number()) {
        double d = j.get<double>();
        // Past the largest float by half a step or more, the value would become infinite.
        constexpr double limit = 3.4028235677973366e38;
        // The negated comparison refuses NaN as well. 3.4028235e38 still rounds to the largest
        // float and passes; 1e39 does not.
        if (!(std::fabs(d) < limit)) WrongType("float");
        v = float(d);
        return;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return void(v = std::numeric_limits<float>::quiet_NaN());
        if (s == "Infinity") return void(v = std::numeric_limits<float>::infinity());
        if (s == "-Infinity") return void(v = -std::numeric_limits<float>::infinity());
    }
    WrongType("float");
}

void FromJson(const In& j, std::string& v) {
    if (!j.is_string()) WrongType("text");
    v = j.get<std::string>();
}

namespace {

template <class F>
void Component(const In& j, const char* name, F& field) {
    // find on an array or a number finds nothing, so without this test a wrong value would pass as
    // an object with all its keys missing.
    if (!j.is_object()) WrongType("object");
    Reader{j}(name, field);
}

} // namespace

void FromJson(const In& j, engine::Vec2& v) {
    // Cleared first, so a component missing from the object counts as 0 and not as the record's
    // default: {"x": 3} reads as (3, 0). The other vector, quaternion and colour readers do the
    // same.
    v = engine::Vec2(0);
    Component(j, "x", v.x);
    Component(j, "y", v.y);
}
void FromJson(const In& j, engine::Vec3& v) {
    v = engine::Vec3(0);
    Component(j, "x", v.x);
    Component(j, "y", v.y);
    Component(j, "z", v.z);
}
void FromJson(const In& j, engine::Quat& v) {
    v = engine::Quat(0, 0, 0, 0);
    Component(j, "x", v.x);
    Component(j, "y", v.y);
    Component(j, "z", v.z);
    Component(j, "w", v.w);
}
void FromJson(const In& j, engine::Color& v) {
    v = engine::Color(0, 0, 0, 0);
    Component(j, "r", v.r);
    Component(j, "g", v.g);
    Component(j, "b", v.b);
    Component(j, "a", v.a);
}
void FromJson(const In& j, engine::Color32& v) {
    v = engine::Color32{0, 0, 0, 0};
    auto byte = [&](const char* name, unsigned char& c) {
        // Read as a 32-bit integer first, so that 256 or -1 is seen as out of range instead of
        // wrapping into a byte.
        std::int32_t i = c;
        Component(j, name, i);
        // This check runs after Reader has returned and so gets no name from it; the message has
        // to name the component itself.
        if (i < 0 || i > 255) throw SaveFileError(std::string("\"") + name + "\": colour byte out of range");
        c = (unsigned char)i;
    };
    byte("r", v.r);
    byte("g", v.g);
    byte("b", v.b);
    byte("a", v.a);
}

void FromJson(const In& j, engine::Sprite*& v) {
    // Handled before the World check, so a record without a sprite can be read when no World is
    // running.
    if (j.is_null()) return void(v = nullptr);
    if (!j.is_string()) WrongType("sprite name");
    const auto& name = j.get_ref<const std::string&>();
    if (!engine::World::currentOrNull())
        throw SaveFileError("a sprite cannot be read without a running World");
    // Load is tried only when Find gives nothing, and the placeholder is made only when both fail.
    if ((v = engine::Assets::Find<engine::Sprite>(name))) return;
    if ((v = engine::Assets::Load<engine::Sprite>(name))) return;
    auto placeholder = std::make_unique<engine::Sprite>();
    placeholder->name = name;
    // Ownership of the placeholder passes to Assets; v is a plain pointer and does not own it.
    v = engine::Assets::Add(std::move(placeholder));
}

} // namespace json_detail

nlohmann::json RecordJson::Parse(std::string_view text) {
    if (text.size() > maxTextBytes) throw SaveFileError("text larger than any save");
    auto limit = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // Thrown from inside the parser, so parsing stops at the first value that is too deep.
        // SaveFileError is not an exception of the JSON library and passes the catch below
        // unchanged.
        if (depth > maxDepth) throw SaveFileError("JSON nested deeper than any record");
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), limit);
    } catch (const nlohmann::json::exception& e) {
        throw SaveFileError(std::string("JSON does not parse: ") + e.what());
    }
}

std::string RecordJson::Dump(const nlohmann::ordered_json& value) {
    // -1 puts everything on one line without padding, and false leaves non-ASCII characters as
    // UTF-8 instead of escaping them.
    std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The same limit as in Parse, so a text that was written is not refused for its size when it
    // is read back.
    if (text.size() > maxTextBytes) throw SaveFileError("record larger than any save");
    return text;
}

} // namespace Vesk
