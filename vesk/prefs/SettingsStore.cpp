/*
 * Gives static access to the typed tables of the live record. Setters and getters share one
 * pattern: InitKey makes sure the key exists, then table[key] writes or reads it. That order
 * matters, because assigning to a missing key adds nothing and reading one throws. Each type has
 * its own table, so one key can hold an integer and a text at the same time.
 */
#include "vesk/prefs/SettingsStore.h"

namespace Vesk {

void SettingsStore::SetInt(const std::string& key, std::int32_t value) {
    auto& table = instance().Int;
    // The 0 is only a placeholder for a new key; an existing value stays until the assignment
    // below.
    table.InitKey(key, 0);
    table[key] = value;
}
std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t defaultValue) {
    auto& table = instance().Int;
    // The first read fixes the default: after GetInt("a", 5) creates the key, GetInt("a", 9) still
    // returns 5.
    table.InitKey(key, defaultValue);
    return table[key];
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    auto& table = instance().Float;
    table.InitKey(key, 0.0f);
    table[key] = value;
}
float SettingsStore::GetFloat(const std::string& key, float defaultValue) {
    auto& table = instance().Float;
    table.InitKey(key, defaultValue);
    return table[key];
}

void SettingsStore::SetBool(const std::string& key, bool value) {
    auto& table = instance().Bool;
    table.InitKey(key, false);
    table[key] = value;
}
bool SettingsStore::GetBool(const std::string& key, bool defaultValue) {
    auto& table = instance().Bool;
    table.InitKey(key, defaultValue);
    return table[key];
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    auto& table = instance().String;
    table.InitKey(key, "");
    table[key] = value;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto& table = instance().String;
    table.InitKey(key, defaultValue);
    return table[key];
}

// A key counts as present even if it was merely read before, since the getters create it.
bool SettingsStore::HasKey(const std::string& key) {
    SettingsStore& s = instance();
    return s.Int.HasKey(key) || s.Float.HasKey(key) || s.String.HasKey(key) || s.Bool.HasKey(key) ||
           s.Vector2.HasKey(key) || s.Vector3.HasKey(key) || s.Sprite.HasKey(key) || s.Color.HasKey(key) ||
           s.Color32.HasKey(key);
}

// Each table loses at most one pair, the last with this key.
void SettingsStore::DeleteKey(const std::string& key) {
    SettingsStore& s = instance();
    s.Int.Delete(key);
    s.Float.Delete(key);
    s.String.Delete(key);
    s.Bool.Delete(key);
    s.Vector2.Delete(key);
    s.Vector3.Delete(key);
    s.Sprite.Delete(key);
    s.Color.Delete(key);
    s.Color32.Delete(key);
}

void SettingsStore::DeleteAll() {
    SettingsStore& s = instance();
    s.Int.Clear();
    s.Bool.Clear();
    s.Float.Clear();
    s.String.Clear();
    s.Vector2.Clear();
    s.Vector3.Clear();
    s.Sprite.Clear();
    s.Color.Clear();
    s.Color32.Clear();
}

} // namespace Vesk
