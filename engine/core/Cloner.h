#pragma once
// Instantiate: copies an object hierarchy in three passes (structure with an old -> new map,
// reflected fields with Refs into the copy remapped, then activation), as Godot's duplicate does.
#include "engine/math/Math.h"

namespace engine {

class Object;

class Cloner {
public:
    static Object* Clone(const Object& original, Object* parent, const Vec3* position, const Quat* rotation);
};

} // namespace engine
