#pragma once
// An on-screen stick: pressing inside its area and dragging deflects it up to `movementRange` canvas
// units from the area's centre. It registers as a joystick under `joystickName` while enabled; on the
// desktop WASD, the arrow keys and the gamepad's left stick deflect it too, the furthest source wins.
// Each axis reports 0 inside the dead zone.
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/input/Joystick.h"
#include "engine/ui/PointerHandler.h"

#include <string>

namespace engine::ui {

class RectTransform;

class OnScreenJoystick : public PointerHandler {
    ENGINE_COMPONENT(OnScreenJoystick)
public:
    std::string joystickName = "Player";
    float movementRange = 100.f; ///< canvas units from the centre to full deflection
    float deadZone = 0.1f;       ///< per axis, of full deflection
    bool useKeyboard = true;
    bool useGamepad = true;
    Ref<RectTransform> handle; ///< the knob, moved to show the deflection (optional)

    template <class V>
    void Fields(V& v) {
        v("joystickName", joystickName);
        v("movementRange", movementRange);
        v("deadZone", deadZone);
        v("useKeyboard", useKeyboard);
        v("useGamepad", useGamepad);
        v("handle", handle);
    }

    /// The current deflection, each axis in [-1, 1] with the dead zone applied.
    Vec2 Axes() const;
    /// Deflection from the pointer alone (zero when not held).
    Vec2 touchDeflection() const { return touch; }
    static Vec2 KeyboardDeflection();
    /// Where the knob sits for the current deflection, in canvas units from the ring's centre:
    /// never so far that it leaves the ring.
    Vec2 KnobOffset() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void Follow(Vec2 screen);
    Joystick::Handle registration = 0;
    int pointer = -2; // none
    Vec2 touch{0, 0};
};

} // namespace engine::ui
