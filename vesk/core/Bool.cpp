/*
 * Answers pointer queries through the static UI raycast, where a non-null hit counts as true, and
 * measures circles in the x-y plane. The comparison is strict, so a point exactly on the radius is
 * outside.
 */
#include "vesk/core/Bool.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "vesk/core/Float.h"

namespace Vesk {

bool Bool::IsPointerOverUIObject(const engine::ui::EventSystem& eventSystem) {
    return IsPointerOverUIObject(eventSystem, engine::Input::MousePosition());
}

bool Bool::IsPointerOverUIObject(const engine::ui::EventSystem&, const engine::Vec2& position) {
    return engine::ui::EventSystem::Raycast(position) != nullptr;
}

bool Bool::insideCircle(float radius, const engine::Vec3& from, const engine::Vec3& to) {
    float d = Float::sqrt(Float::pow(to.x - from.x, 2) + Float::pow(to.y - from.y, 2));
    return d < radius;
}

} // namespace Vesk
