/*
 * Gives each value type its own named class over KeyValuePair, which supplies all the behaviour
 * and the serialized lists.
 */
#pragma once
// The typed tables of the preference store, one per value type.
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "vesk/prefs/KeyValuePair.h"

#include <cstdint>
#include <string>

namespace Vesk::PrefsType {

class IntPrefs : public KeyValuePair<std::int32_t> {};
class StringPrefs : public KeyValuePair<std::string> {};
class FloatPrefs : public KeyValuePair<float> {};
// Values is a std::vector<bool> here, which packs its elements, so no bool& to one can be taken;
// Get returns a copy.
class BoolPrefs : public KeyValuePair<bool> {};
class QuaternionPrefs : public KeyValuePair<engine::Quat> {};
class Vector2Prefs : public KeyValuePair<engine::Vec2> {};
class Vector3Prefs : public KeyValuePair<engine::Vec3> {};
// The table holds plain pointers and never deletes the sprites; a key created without a default
// holds null.
class SpritePrefs : public KeyValuePair<engine::Sprite*> {};
class ColorPrefs : public KeyValuePair<engine::Color> {};
class Color32Prefs : public KeyValuePair<engine::Color32> {};
class MaterialPrefs : public KeyValuePair<engine::Material*> {};

} // namespace Vesk::PrefsType
