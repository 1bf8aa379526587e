// The 3D grid layout: cells, positions, growth and its log lines.
#include <gtest/gtest.h>

#include "game/Registration.h"
#include "game/shop/GridLayoutGroup.h"
#include "support/WorldFixture.h"

namespace {

using engine::Object;
using engine::Vec3;
using Plaz::GridLayoutGroup;
using Plaz::GridLayoutItem;

class GridLayoutGroupTest : public testing_support::WorldTest {
protected:
    void SetUp() override { RegisterAllComponents(); }

    /// A group at `at` with `children` objects below it, not started yet.
    GridLayoutGroup* Group(int children, Vec3 at = {10, 1, -4}) {
        Object* o = Object::Create("Grid");
        o->transform().SetPosition(at);
        auto* g = o->AddComponent<GridLayoutGroup>();
        for (int i = 0; i < children; ++i)
            Object::Create("Item" + std::to_string(i), o);
        return g;
    }
    // Call it only after the group has laid the object out: the item component is dereferenced
    // without a check.
    static Vec3 Cell(Object& o) { return o.GetComponent<GridLayoutItem>()->Position; }
};

TEST_F(GridLayoutGroupTest, ThreeColumnsLayThreeObjectsAlongTheForwardEdge) {
    testing_support::LogCapture log;
    GridLayoutGroup* g = Group(3);
    // Size spans the grid around the object's centre. Half of 2 is 1, so from (10, 1, -4) the
    // forward left corner is x 10 - 1 = 9 and z -4 + 1 = -3, and the back right one is x 11 and z
    // -5.
    g->Size = 2;
    g->constraintCount = 3;
    g->maxItems = 9;
    Step();
    ASSERT_EQ(g->Children.size(), 3u);
    const Vec3 corner = g->ForwardLeft();
    EXPECT_EQ(corner, Vec3(9, 1, -3));
    for (int i = 0; i < 3; ++i) {
        Object& o = *g->Children[size_t(i)];
        // Three columns across a size of 2 are one unit apart, so the objects stand at x 9, 10 and
        // 11, from the left edge to the right edge.
        EXPECT_EQ(Cell(o), Vec3(float(i), 0, 0));
        EXPECT_EQ(o.transform().position(), corner + Vec3(float(i), 0, 0)) << "x offsets 0, 1, 2";
    }
    EXPECT_EQ(log.Count("Add new GLI to element."), 3);
    EXPECT_EQ(g->BackRight(), Vec3(11, 1, -5));
}

TEST_F(GridLayoutGroupTest, CellsRunRowByRowWithFixedColumnsAndColumnByColumnWithFixedRows) {
    // In a cell, x is the column and z the row. With a limit of two, object 2 is the first to
    // wrap: it opens the second row at (0, 0, 1) when columns are fixed, and the second column at
    // (1, 0, 0) when rows are fixed.
    struct Case {
        GridLayoutGroup::Constraint constraint;
        std::vector<Vec3> cells;
    } cases[] = {
        {GridLayoutGroup::Constraint::FixedColumnCount,
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 2}}},
        {GridLayoutGroup::Constraint::FixedRowCount, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        GridLayoutGroup* g = Group(5);
        g->constraint = c.constraint;
        g->constraintCount = 2;
        // Room for more than the five objects, so the grid does not grow and the limit stays at
        // two.
        g->maxItems = 10;
        Step();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Cell(*g->Children[i]), c.cells[i]) << "object " << i;
        // The old group is destroyed and given a frame to go before the next case builds its own.
        Object::Destroy(&g->object());
        Step();
    }
}

TEST_F(GridLayoutGroupTest, MoreObjectsThanMaxItemsGrowTheGridOnceAndShrinkIt) {
    GridLayoutGroup* g = Group(5);
    g->constraintCount = 3;
    // Five objects exceed the limit of 4. One growth raises the columns from 3 to 4 and the limit
    // to 8, which holds all five, and takes the scale factor off the scale once: 1 - 0.1 = 0.9.
    g->maxItems = 4;
    g->scaleFactor = 0.1f;
    Step();
    EXPECT_EQ(g->constraintCount, 4);
    EXPECT_EQ(g->maxItems, 8);
    EXPECT_EQ(g->scaleDown(), 1);
    EXPECT_NEAR(g->transform().localScale().x, 0.9f, 1e-6f);
    EXPECT_NEAR(g->transform().localScale().z, 0.9f, 1e-6f);
}

TEST_F(GridLayoutGroupTest, AddingAnItemGivesItTheNextCellAndLogsEveryOlderOne) {
    GridLayoutGroup* g = Group(3);
    g->constraintCount = 2;
    g->maxItems = 6;
    Step();
    // Capturing starts after the first layout, so the lines logged for the three original objects
    // are not counted.
    testing_support::LogCapture log;
    Object* extra = Object::Create("Extra");
    g->AddItem(extra);
    EXPECT_EQ(extra->parent(), &g->object());
    // The new object has index 3. With two columns that is column 3 % 2 = 1 and row 3 / 2 = 1.
    EXPECT_EQ(Cell(*extra), Vec3(1, 0, 1));
    EXPECT_EQ(log.Count("Item already contains GLI."), 3) << "once per older object";
    EXPECT_EQ(log.Count("Add new GLI to element."), 1);
    EXPECT_EQ(Cell(*g->Children[0]), Vec3(0, 0, 0)) << "older objects keep their cells";
}

TEST_F(GridLayoutGroupTest, InactiveObjectsAreLeftOutAndDescendantsCount) {
    GridLayoutGroup* g = Group(2);
    Object::Create("Grandchild", g->object().child(0));
    // Switched off before the first frame, because the children are gathered when the group
    // starts.
    g->object().child(1)->SetActive(false);
    g->constraintCount = 3;
    g->maxItems = 9;
    Step();
    // An assertion that stops the test, since the lines below index both entries.
    ASSERT_EQ(g->Children.size(), 2u);
    EXPECT_EQ(g->Children[0]->name, "Item0");
    EXPECT_EQ(g->Children[1]->name, "Grandchild") << "depth first: below Item0, before Item1";
}

} // namespace
