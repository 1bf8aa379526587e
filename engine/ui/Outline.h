#pragma once
// Draws the graphic on the same object four more times, offset diagonally in `effectColor`,
// underneath it: an outline that is switched with the component's enabled flag.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"

namespace engine::ui {

class Outline : public Component {
    ENGINE_COMPONENT(Outline)
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1}; ///< canvas units

    template <class V>
    void Fields(V& v) {
        v("effectColor", effectColor);
        v("effectDistance", effectDistance);
    }
};

} // namespace engine::ui
