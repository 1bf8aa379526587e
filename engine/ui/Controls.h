#pragma once
// Builders for the standard controls, for scenes made in code: a labelled button, and an on-screen
// joystick (a round pad with a knob) in a corner of a canvas.
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

#include <string>

namespace engine {
class Object;
struct Sprite;
} // namespace engine

namespace engine::ui {

class Button;
class OnScreenJoystick;

/// A white disc with a soft edge, made once per World (asset "UI/Circle").
Sprite* CircleSprite();

/// A button at `rect` (canvas units, from the parent's lower-left corner) with a centred label.
Button* CreateButton(Object* parent, const std::string& name, const Rect& rect, const std::string& label,
                     const Color& color = Color(1, 1, 1, 0.85f));

/// A joystick pad of `diameter` canvas units whose centre sits `margin` units from the parent's
/// lower-left corner (or lower-right when `right`), with a knob that shows the deflection.
OnScreenJoystick* CreateJoystick(Object* parent, float diameter = 260, Vec2 margin = {200, 200},
                                 bool right = false);

} // namespace engine::ui
