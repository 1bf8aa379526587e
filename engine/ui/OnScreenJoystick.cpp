/*
 * Merges touch, keyboard and gamepad into one deflection of length at most 1, which other code
 * reads through the callback registered while the component is enabled. Pointer events set the
 * touch part, and Update moves the knob to show the merged result. A pointer value of -2 means no
 * finger holds the stick.
 */
#include "engine/ui/OnScreenJoystick.h"

#include "engine/input/KeyBindings.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GamepadState.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::OnScreenJoystick, "OnScreenJoystick")

namespace engine::ui {
namespace {

Vec2 ClampLength(Vec2 v) {
    const float len = glm::length(v);
    return len > 1.f ? v / len : v;
}

} // namespace

Vec2 OnScreenJoystick::KeyboardDeflection() {
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.f : 0.f; };
    const KeyBindings& k = KeyBindings::Current();
    const Vec2 v(held(k.right, KeyCode::RightArrow) - held(k.left, KeyCode::LeftArrow),
                 held(k.up, KeyCode::UpArrow) - held(k.down, KeyCode::DownArrow));
    // Opposite keys cancel to zero, which has no direction to normalise.
    return v == Vec2(0, 0) ? v : glm::normalize(v); // diagonals are no faster
}

// The longest deflection wins, and on a tie the earlier source stays: touch, then keys, then
// gamepad. The dead zone is applied per axis afterwards, so with 0.2 a stick at (0.9, 0.1) reads
// (0.9, 0).
Vec2 OnScreenJoystick::Axes() const {
    Vec2 best = touch;
    auto consider = [&](Vec2 v) {
        v = ClampLength(v);
        if (glm::length(v) > glm::length(best)) best = v;
    };
    if (useKeyboard) consider(KeyboardDeflection());
    if (useGamepad) consider(GamepadState::Current().leftStick);
    if (std::abs(best.x) < deadZone) best.x = 0;
    if (std::abs(best.y) < deadZone) best.y = 0;
    return best;
}

void OnScreenJoystick::OnEnable() {
    registration = Joystick::Register(joystickName, [ref = Ref<OnScreenJoystick>(this)]() {
        const OnScreenJoystick* j = ref.get();
        return j ? j->Axes() : Vec2(0, 0);
    });
}

void OnScreenJoystick::OnDisable() {
    Joystick::Unregister(registration);
    registration = 0;
    // Disabling in mid-drag lets go of the finger, so the stick is centred and free to be taken
    // when enabled again.
    pointer = -2;
    touch = {0, 0};
}

Vec2 OnScreenJoystick::KnobOffset() const {
    Vec2 offset = Axes() * movementRange;
    // However far the stick is deflected (finger, keys or gamepad, and any movementRange), the knob
    // stays inside the ring: its centre goes no further than the ring's radius less its own.
    float limit = movementRange;
    const RectTransform* ring = object().GetComponent<RectTransform>();
    const RectTransform* knob = handle.get();
    if (ring && knob) {
        const RectTransform::Placement ringPlace = ring->Place();
        // A knob inside the ring is placed in it (what its own Place would work out again).
        const Object& knobObject = knob->object();
        const bool inRing = knobObject.parent() == &object() && !knobObject.GetComponent<Canvas>();
        const Vec2 r = ringPlace.local.size(),
                   k = (inRing ? knob->PlaceIn(ringPlace) : knob->Place()).local.size();
        // A 200 wide square ring with an 80 wide knob allows 100 - 40 = 60, even if movementRange
        // is 100. A knob larger than the ring gets 0 and stays centred.
        limit = std::max(0.f, std::min(limit, 0.5f * std::min(r.x, r.y) - 0.5f * std::max(k.x, k.y)));
    }
    const float len = glm::length(offset);
    if (len > limit) offset = len > 0 ? offset * (limit / len) : Vec2(0);
    return offset;
}

void OnScreenJoystick::Update() {
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = KnobOffset();
}

void OnScreenJoystick::Follow(Vec2 screen) {
    const RectTransform* rt = object().GetComponent<RectTransform>();
    if (!rt) return;
    const RectTransform::Placement place = rt->Place();
    const Rect r = place.Screen();
    // Full deflection is movementRange in screen pixels: range 50 at scale 2 is 100 pixels, so a
    // finger 50 pixels right of the centre gives 0.5. The check below keeps the division from
    // meeting a zero range.
    const Vec2 rangePixels = movementRange * place.scale;
    if (rangePixels.x <= 0 || rangePixels.y <= 0) return;
    touch = ClampLength((screen - r.center()) / rangePixels);
}

void OnScreenJoystick::OnPointerDown(const PointerEventData& e) {
    if (pointer != -2) return; // a second finger does not take over
    pointer = e.pointerId;
    Follow(e.position);
}

void OnScreenJoystick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointer) Follow(e.position);
}

void OnScreenJoystick::OnPointerUp(const PointerEventData& e) {
    // Lifting another finger must not release the stick from the one that holds it.
    if (e.pointerId != pointer) return;
    pointer = -2;
    touch = {0, 0};
}

} // namespace engine::ui
