#pragma once
// A UI button that also reports pointer down, pointer up and, every frame while it is held with
// the pointer over it, "hover" as events: a press-and-hold button.
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace Vesk::UI {

class Button : public engine::ui::Button {
    ENGINE_COMPONENT(Button)
public:
    bool isPointerDown = false;
    bool isPointerEnter = false;
    engine::Event<> onPointerDown;
    engine::Event<> onPointerUp;
    engine::Event<> onPointerHover; ///< once per frame while held with the pointer over it

    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    void OnPointerEnter(const engine::ui::PointerEventData& e) override;
    void OnPointerExit(const engine::ui::PointerEventData& e) override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        engine::ui::Button::Fields(v);
    }
};

} // namespace Vesk::UI
