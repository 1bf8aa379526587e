#pragma once
// Moves an orthographic camera with the fingers: one finger drags the view; two fingers pan,
// roll and zoom it at once about their midpoint, so the scene stays under the fingers.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <array>
#include <optional>
#include <vector>

namespace engine {
class Camera;
}

class TouchCamera : public engine::Behaviour {
    ENGINE_COMPONENT(TouchCamera)
public:
    /// The camera state the gesture works on: world position and rotation, orthographic size.
    struct Pose {
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
        float orthographicSize = 5;
    };

    /// One frame of the gesture. `touches` are this frame's touch positions in screen pixels
    /// (origin lower left, in the order the fingers came down); `screen` is the camera's pixel size.
    void Step(const std::vector<engine::Vec2>& touches, engine::Vec2 screen, Pose& pose);

    std::array<std::optional<engine::Vec2>, 2> oldTouchPositions;
    engine::Vec2 oldTouchVector{0, 0};
    float oldTouchDistance = 0;

    template <class V>
    void Fields(V&) {} // nothing is set in the editor

    /// The camera on the same object, looked up on first use.
    engine::Camera* Camera();
    /// Reads this frame's touches and moves the camera.
    void Update() override;

private:
    engine::Ref<engine::Camera> camera;
};
