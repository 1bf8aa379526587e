#pragma once
// The library's key-value store: named integers, floats, flags and texts (and, through its typed
// tables, vectors, rotations, colours and sprites), kept in one saved record.
#include "vesk/file/Serializable.h"
#include "vesk/prefs/TypedPrefs.h"

#include <string>

namespace Vesk {

class SettingsStore : public Serializable<SettingsStore> {
public:
    static const char* FullTypeName() { return "Vesk.SettingsStore"; }

    PrefsType::IntPrefs Int;
    PrefsType::StringPrefs String;
    PrefsType::FloatPrefs Float;
    PrefsType::BoolPrefs Bool;
    PrefsType::QuaternionPrefs Quaternion;
    PrefsType::Vector2Prefs Vector2;
    PrefsType::Vector3Prefs Vector3;
    PrefsType::SpritePrefs Sprite;
    PrefsType::ColorPrefs Color;
    PrefsType::Color32Prefs Color32;

    // Class-wide operations on the live record; a get creates a missing key with the default.
    static void SetInt(const std::string& key, std::int32_t value);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    /// Whether any table but Quaternion has the key.
    static bool HasKey(const std::string& key);
    /// Deletes the key from every table but Quaternion.
    static void DeleteKey(const std::string& key);
    /// Clears every table but Quaternion.
    static void DeleteAll();

    template <class V>
    void Fields(V& v) {
        v("Int", Int);
        v("String", String);
        v("Float", Float);
        v("Bool", Bool);
        v("Quaternion", Quaternion);
        v("Vector2", Vector2);
        v("Vector3", Vector3);
        v("Sprite", Sprite);
        v("Color", Color);
        v("Color32", Color32);
    }
};

} // namespace Vesk
