/*
 * Turns anchors, screen sizes and grid settings into rectangles and scales, with no state kept
 * between calls. AnchoredRect and CanvasScale stand alone, while GridCell first gets the column
 * and row counts from GridShape, then places one cell in the aligned block. Rectangles start at
 * their lower left corner, so grid rows step down from the top.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Rect AnchoredRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                  Vec2 sizeDelta) {
    const Vec2 lo = parent.min() + parent.size() * anchorMin;
    const Vec2 hi = parent.min() + parent.size() * anchorMax;
    // With a parent from x 0 to 200, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the width is
    // 180, the pivot lands at 100 and the corner at 10.
    const Vec2 size = (hi - lo) + sizeDelta;
    const Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    const Vec2 corner = pivotPoint - size * pivot;
    return {corner.x, corner.y, size.x, size.y};
}

float CanvasScale(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    const float w = std::log2(screen.x / reference.x), h = std::log2(screen.y / reference.y);
    // Twice the reference width at equal height gives w = 1 and h = 0, so match 0.5 yields about
    // 1.41, not 1.5.
    return std::exp2(w + (h - w) * std::clamp(match, 0.f, 1.f));
}

void GridShape(const GridSettings& s, int count, float width, int& columns, int& rows) {
    count = std::max(count, 0);
    const int fixed = std::max(1, s.constraintCount);
    if (s.constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
        rows = (count + columns - 1) / columns;
    } else if (s.constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else {
        // n cells have n - 1 gaps, so one gap is added back: width 320 with cells of 100 and gaps
        // of 10 gives 330 / 110 = 3 columns. The epsilon below keeps such an exact fit from
        // flooring to 2.
        const float inner = width - s.paddingLeft - s.paddingRight + s.spacing.x;
        const float step = s.cellSize.x + s.spacing.x;
        columns = step > 0 ? std::max(1, static_cast<int>(std::floor(inner / step + 1e-4f))) : 1;
        rows = (count + columns - 1) / columns;
    }
    if (count == 0) rows = 0;
}

Rect GridCell(const GridSettings& s, const Rect& container, int index, int count) {
    int columns = 1, rows = 1;
    GridShape(s, count, container.width, columns, rows);
    if (s.constraint == GridConstraint::FixedRowCount) columns = std::max(columns, 1);
    // With a fixed row count the items still fill row by row, using the columns that fit them all.
    const int col = index % columns, row = index / columns;
    const float blockW = columns * s.cellSize.x + (columns - 1) * s.spacing.x;
    const float blockH = rows * s.cellSize.y + std::max(0, rows - 1) * s.spacing.y;
    const float innerW = container.width - s.paddingLeft - s.paddingRight;
    const float innerH = container.height - s.paddingTop - s.paddingBottom;
    const int h = static_cast<int>(s.childAlignment) % 3, v = static_cast<int>(s.childAlignment) / 3;
    const float left = container.x + s.paddingLeft + (innerW - blockW) * (h * 0.5f);
    const float top = container.yMax() - s.paddingTop - (innerH - blockH) * (v * 0.5f);
    return {left + col * (s.cellSize.x + s.spacing.x), top - (row + 1) * s.cellSize.y - row * s.spacing.y,
            s.cellSize.x, s.cellSize.y};
}

} // namespace engine::ui
