/*
 * Arranges a group's children over a square of side Size, centred on the group in the XZ plane.
 * Start collects the children, AsignItemLayout gives each new one a GridLayoutItem with its cell,
 * and CalculateLayout turns the cells into world positions, so binding has to come first. AddItem
 * runs the same steps for one more child and lets a full group grow.
 */
#include "game/shop/GridLayoutGroup.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "vesk/debug/GizmosSimulator.h"

namespace Plaz {

ENGINE_DEFINE_COMPONENT_NAMED(GridLayoutItem, "Plaz.GridLayoutItem")
ENGINE_DEFINE_COMPONENT_NAMED(GridLayoutGroup, "Plaz.GridLayoutGroup")

using engine::Vec3;

namespace {
// The step between neighbouring cells along an edge of `length` with `count` cells. A count of 0
// puts every cell on the corner; a single cell (which would divide by zero) does the same.
float Step(float length, int count) {
    // The outer cells sit on the ends of the edge, so there is one gap fewer than cells: 5 cells
    // along 8 units are 2 apart.
    return count > 1 ? length / float(count - 1) : 0.f;
}
} // namespace

void GridLayoutGroup::SetScaleDown(int value) {
    scaleDown_ = value;
    // Shrinks the group evenly on all axes: a factor of 0.1 and a value of 2 give a scale of 0.8.
    // The corners use only Size and the position, so cell spacing stays the same.
    transform().SetLocalScale(Vec3(1 - scaleFactor * float(scaleDown_)));
}

Vec3 GridLayoutGroup::Center() const {
    return transform().position();
}
Vec3 GridLayoutGroup::ForwardLeft() const {
    // Corners are offsets along the world axes and ignore the group's rotation. With a Size of 4
    // this one lies at (-2, 0, 2) from the centre.
    const float h = Size / 2;
    return Center() + Vec3(-h, 0, h);
}
Vec3 GridLayoutGroup::ForwardRight() const {
    const float h = Size / 2;
    return Center() + Vec3(h, 0, h);
}
Vec3 GridLayoutGroup::BackLeft() const {
    const float h = Size / 2;
    return Center() + Vec3(-h, 0, -h);
}
Vec3 GridLayoutGroup::BackRight() const {
    const float h = Size / 2;
    return Center() + Vec3(h, 0, -h);
}

void GridLayoutGroup::Start() {
    AsignChild();
    CalculateLayout();
}

void GridLayoutGroup::AsignChild() {
    Children.clear();
    object().ForEachDepthFirst([this](engine::Object& o) {
        // The walk covers all descendants, not just direct children, and leaves out the group
        // itself and inactive objects.
        if (&o != &object() && o.activeInHierarchy()) Children.emplace_back(&o);
    });
    AsignItemLayout();
}

void GridLayoutGroup::AsignItemLayout() {
    const bool columns = constraint == Constraint::FixedColumnCount;
    const int cols = columns ? constraintCount : 0;
    const int rows = columns ? 0 : constraintCount;
    const float zStep = rows != 0 ? glm::distance(ForwardLeft(), BackLeft()) / float(rows - 1) : 0.f;
    const float xStep = cols != 0 ? glm::distance(ForwardLeft(), ForwardRight()) / float(cols - 1) : 0.f;
    int c = 0, r = 0;
    Vec3 m(0.f);
    for (auto& child : Children) {
        engine::Object* o = child.get();
        if (!o) continue;
        if (!o->GetComponent<GridLayoutItem>()) {
            engine::Log::Info("Add new GLI to element.");
            o->AddComponent<GridLayoutItem>()->Bind(c, r, m);
        } else {
            engine::Log::Error("Item already contains GLI.");
        }
        if (columns) {
            // Cells fill along a row first: with a constraintCount of 3 the fourth child starts
            // row 1 at column 0. Children bound earlier are counted too, so a fifth one lands in
            // column 1 of that row.
            if (++c >= constraintCount) {
                r += 1;
                m = Vec3(0, 0, zStep * float(r));
                c = 0;
            }
        } else {
            if (++r >= constraintCount) {
                c += 1;
                m = Vec3(xStep * float(c), 0, 0);
                r = 0;
            }
        }
    }
}

void GridLayoutGroup::CalculateLayout() {
    // Grows by one step per call: with a constraintCount of 3 and maxItems of 9, a tenth child
    // makes them 4 and 13 and shrinks the group once more.
    if (static_cast<int>(Children.size()) > maxItems) {
        constraintCount += 1;
        maxItems += constraintCount;
        SetScaleDown(scaleDown_ + 1);
    }
    float xStep = 0, zStep = 0;
    if (constraint == Constraint::FixedColumnCount)
        xStep = Step(glm::distance(ForwardLeft(), ForwardRight()), constraintCount);
    else
        zStep = Step(glm::distance(ForwardLeft(), BackLeft()), constraintCount);
    const Vec3 corner = ForwardLeft();
    for (auto& child : Children) {
        engine::Object* o = child.get();
        // A child that is gone or not yet bound is passed over and keeps its position.
        GridLayoutItem* item = o ? o->GetComponent<GridLayoutItem>() : nullptr;
        if (!item) continue;
        o->transform().SetPosition(corner + Vec3(xStep * item->Position.x, 0, -zStep * item->Position.z) +
                                   item->Margin);
    }
}

void GridLayoutGroup::AddItem(engine::Object* item) {
    if (!item) return;
    item->SetParent(&object());
    Children.emplace_back(item);
    // Any growth has to happen before the new item is bound, so that its cell is counted with the
    // new constraintCount. The item itself is placed by the second call below.
    if (static_cast<int>(Children.size()) >= maxItems) CalculateLayout();
    AsignItemLayout();
    CalculateLayout();
}

void GridLayoutGroup::Update() {
    // The outline, for the debug view: one frame's worth, drawn again every frame.
    auto* g = Vesk::GizmosSimulator::instance.get();
    if (!g || !g->show) return;
    g->DrawLine(ForwardLeft(), ForwardRight(), engine::Color::Blue(), 0);
    g->DrawLine(BackLeft(), BackRight(), engine::Color::Blue(), 0);
    g->DrawLine(ForwardLeft(), BackLeft(), engine::Color::Red(), 0);
    g->DrawLine(ForwardRight(), BackRight(), engine::Color::Red(), 0);
}

} // namespace Plaz
