/*
 * Collects the active children that have a RectTransform, then overwrites their anchors, size and
 * position from the cell of their index, so inactive children leave no gap.
 */
#include "engine/ui/GridLayout.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::GridLayout, "GridLayout")

namespace engine::ui {

void GridLayout::Layout() {
    const RectTransform* self = object().GetComponent<RectTransform>();
    if (!self) return;
    const Rect box = self->Place().local;
    std::vector<RectTransform*> items;
    for (const auto& child : object().children())
        if (child->activeSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) items.push_back(rt);
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // Cells are computed in the parent's units; express them against our lower-left corner.
        const Rect cell = GridCell(settings, Rect(0, 0, box.width, box.height), i, count);
        RectTransform* rt = items[static_cast<std::size_t>(i)];
        // With both anchors on one corner, sizeDelta is the full size. A 100 x 50 cell at (10, 20)
        // with a centred pivot gives position (60, 45).
        rt->anchorMin = rt->anchorMax = Vec2(0, 0);
        rt->sizeDelta = cell.size();
        rt->anchoredPosition = cell.min() + cell.size() * rt->pivot;
    }
}

} // namespace engine::ui
