#pragma once
// Lays the active children of its object out in a grid of equal cells (lists of slots): each
// child's rectangle is set to its cell every frame, row by row from the upper left.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

class GridLayout : public Behaviour {
    ENGINE_COMPONENT(GridLayout)
public:
    GridSettings settings;

    template <class V>
    void Fields(V& v) {
        v("cellSize", settings.cellSize);
        v("spacing", settings.spacing);
        v("paddingLeft", settings.paddingLeft);
        v("paddingRight", settings.paddingRight);
        v("paddingTop", settings.paddingTop);
        v("paddingBottom", settings.paddingBottom);
        v("constraint", settings.constraint);
        v("constraintCount", settings.constraintCount);
        v("childAlignment", settings.childAlignment);
    }

    /// Places the children now (also done in every LateUpdate).
    void Layout();
    void Start() override { Layout(); }
    void LateUpdate() override { Layout(); }
};

} // namespace engine::ui
