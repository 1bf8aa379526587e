#pragma once
// A 3D grid layout: lays out the objects below it on a horizontal square of side Size centred on
// its own position, with a fixed number of columns (or rows), and tags each with a GridLayoutItem
// holding its cell. When it holds more objects than maxItems it adds a column (or row) and shrinks
// itself by scaleFactor. With the gizmos shown it outlines its square: forward and back edges in
// blue, left and right edges in red.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Plaz {

class GridLayoutItem : public engine::Behaviour {
    ENGINE_COMPONENT(GridLayoutItem)
public:
    engine::Vec3 Position{0.f}; ///< the cell: (column, 0, row)
    engine::Vec3 Margin{0.f};   ///< extra world offset

    void Bind(int x, int z, const engine::Vec3& margin) {
        Position = engine::Vec3(float(x), 0, float(z));
        Margin = margin;
    }

    template <class V>
    void Fields(V& v) {
        v("Position", Position);
        v("Margin", Margin);
    }
};

class GridLayoutGroup : public engine::Behaviour {
    ENGINE_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint { FixedColumnCount = 0, FixedRowCount = 1 };

    float Size = 1;
    engine::Vec2 Margin{0.f}; ///< kept in the settings; the layout does not read it
    Constraint constraint = Constraint::FixedColumnCount;
    int constraintCount = 2;
    int maxItems = 4;
    float scaleFactor = 0.1f;
    std::vector<engine::Ref<engine::Object>> Children;

    int scaleDown() const { return scaleDown_; }
    /// Also sets the group's local scale to 1 - scaleFactor x scaleDown on every axis.
    void SetScaleDown(int value);

    engine::Vec3 Center() const;
    engine::Vec3 ForwardLeft() const;
    engine::Vec3 ForwardRight() const;
    engine::Vec3 BackLeft() const;
    engine::Vec3 BackRight() const;

    /// Children := every active object below the group, depth first; then AsignItemLayout().
    void AsignChild();
    /// Gives each child without a GridLayoutItem the next cell; one that has one keeps its cell.
    void AsignItemLayout();
    /// Grows once if there are more children than maxItems, then places every child at its cell.
    void CalculateLayout();
    /// Puts `item` under the group as the last child and lays it out.
    void AddItem(engine::Object* item);

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Size", Size);
        v("Margin", Margin);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
        v("maxItems", maxItems);
        v("scaleFactor", scaleFactor);
        v("scaleDown", scaleDown_);
    }

private:
    int scaleDown_ = 0;
};

} // namespace Plaz
