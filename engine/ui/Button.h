#pragma once
// A clickable UI element: click listeners, an interactable switch, and a look per state (normal,
// highlighted under the pointer, pressed, disabled) as a colour tint and optionally a sprite, applied
// to its target graphic (the graphic on its own object unless set).
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    template <class V>
    void Fields(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
    }
};

class Button : public PointerHandler {
    ENGINE_COMPONENT(Button)
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    Sprite* highlightedSprite = nullptr; ///< shown on an Image target in that state when set
    Sprite* pressedSprite = nullptr;
    Sprite* disabledSprite = nullptr;
    Event<> onClick;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("colors", colors);
        v("targetGraphic", targetGraphic);
        v("highlightedSprite", highlightedSprite);
        v("pressedSprite", pressedSprite);
        v("disabledSprite", disabledSprite);
    }

    State state() const;
    bool IsInteractable() const;
    /// Clicks the button as the pointer would (keyboard and gamepad shortcuts use it).
    void Press();

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Puts the current state's look on the target graphic.
    void ApplyLook();

protected:
    bool pointerInside = false;
    bool pointerDown = false;
};

} // namespace engine::ui
