#pragma once
// The plain geometry behind the UI components: anchored rectangles, the canvas scale and grid
// cells. All in canvas units with y up; no window needed.
#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

/// The rectangle of a child laid out in `parent`: anchors are fractions of the parent, the pivot a
/// fraction of the child; `anchoredPosition` moves the pivot from its anchor reference point and
/// `sizeDelta` is the size beyond what the anchors span.
Rect AnchoredRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                  Vec2 sizeDelta);

/// Scale from canvas units to pixels for a canvas designed at `reference` pixels shown on `screen`:
/// blends between fitting the width (match 0) and the height (match 1), in log space.
float CanvasScale(Vec2 screen, Vec2 reference, float matchWidthOrHeight);

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridSettings {
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    TextAnchor childAlignment = TextAnchor::UpperLeft; ///< where the block of cells sits
};

/// Columns and rows used for `count` items in a container of width `width`.
void GridShape(const GridSettings& s, int count, float width, int& columns, int& rows);
/// Rectangle of item `index` of `count`, filled row by row from the upper left.
Rect GridCell(const GridSettings& s, const Rect& container, int index, int count);

} // namespace engine::ui
