/*
 * Checks the layout arithmetic as plain functions, with no world, canvas or objects. AnchoredRect
 * places a child in its parent, CanvasScale turns a screen size into a factor, and GridShape and
 * GridCell divide a box into cells. Rectangles have their origin at the lower left, while grid
 * cells count from the upper left, so grid rows go down in y.
 */
#include "engine/ui/UiGeometry.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

TEST(AnchoredRect, PlacesFixedAndStretchedChildrenLikeTheEditorDoes) {
    const Rect parent(100, 50, 400, 200);
    // Size is the anchors' span of the parent plus sizeDelta, and the pivot is the point of the
    // child that position moves. For the corner case the anchor is (500, 250), the pivot lands on
    // (490, 245), and taking off 50 x 20 gives (440, 225).
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    } cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {80, 40},
         {260, 130, 80, 40}},
        {"upper-right corner, pivot at its own corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -5},
         {50, 20},
         {440, 225, 50, 20}},
        {"full stretch with 10 px insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {110, 60, 380, 180}},
        {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55, 400, 30}},
    };
    for (const auto& c : cases) {
        Rect r = AnchoredRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

TEST(CanvasScale, FitsWidthOrHeightOrBlendsBetween) {
    EXPECT_FLOAT_EQ(CanvasScale({1920, 1080}, {1920, 1080}, 0.5f), 1.f);
    EXPECT_FLOAT_EQ(CanvasScale({960, 1080}, {1920, 1080}, 0.f), 0.5f);
    EXPECT_FLOAT_EQ(CanvasScale({960, 1080}, {1920, 1080}, 1.f), 1.f);
    // The blend is geometric: sqrt(0.5 x 1) = 0.7071, where a plain average would give 0.75.
    EXPECT_NEAR(CanvasScale({960, 1080}, {1920, 1080}, 0.5f), 0.70710678f, 1e-6);
    EXPECT_FLOAT_EQ(CanvasScale({0, 0}, {1920, 1080}, 0.5f), 1.f); // minimised window
}

TEST(GridLayout, FillsRowsFromTheUpperLeftWithSpacingAndPadding) {
    GridSettings s;
    s.cellSize = {50, 40};
    s.spacing = {10, 5};
    s.paddingLeft = 4;
    s.paddingTop = 6;
    s.constraint = GridConstraint::FixedColumnCount;
    s.constraintCount = 3;
    const Rect box(0, 0, 300, 200);
    // Top row: 200 - 6 - 40 = 154. A column step is 50 + 10, so cell 2 starts at 4 + 120 = 124; a
    // row step is 40 + 5, so cell 3 drops to 109.
    EXPECT_EQ(GridCell(s, box, 0, 7), Rect(4, 154, 50, 40));
    EXPECT_EQ(GridCell(s, box, 2, 7), Rect(124, 154, 50, 40));
    EXPECT_EQ(GridCell(s, box, 3, 7), Rect(4, 109, 50, 40));
    int cols = 0, rows = 0;
    GridShape(s, 7, box.width, cols, rows);
    EXPECT_EQ(cols, 3);
    // Seven cells in three columns need a third, partly filled row.
    EXPECT_EQ(rows, 3);

    s.constraint = GridConstraint::Flexible; // (300 - 4 + 10) / 60 = 5 columns fit
    GridShape(s, 7, box.width, cols, rows);
    EXPECT_EQ(cols, 5);
    EXPECT_EQ(rows, 2);

    s.constraint = GridConstraint::FixedColumnCount;
    s.paddingLeft = s.paddingTop = 0;
    s.childAlignment = TextAnchor::MiddleCenter; // block of 170 x 130 centred in the box
    // The free space is split evenly: (300 - 170) / 2 = 65 from the left, and (200 - 130) / 2 = 35
    // from the top, so the first cell starts at 200 - 35 - 40 = 125.
    EXPECT_EQ(GridCell(s, box, 0, 7), Rect(65, 125, 50, 40));
}
