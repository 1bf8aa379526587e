#pragma once
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "vesk/core/ManagerSingleton.h"

#include <functional>
#include <vector>

namespace Vesk {

/// Debug shapes requested from anywhere (attack reach, probes, hazard volumes). Every request is
/// accepted; the game has no debug draw, so Draw keeps nothing and nothing is shown.
class GizmosSimulator : public ManagerSingleton<GizmosSimulator> {
    ENGINE_COMPONENT(GizmosSimulator)
public:
    /// One pending shape: drawn by drawCallback until finishTime.
    struct GizmosDrawer {
        float finishTime = 0;
        std::function<void()> drawCallback;
        GizmosDrawer(std::function<void()> drawCallback_, float finishTime_)
            : finishTime(finishTime_), drawCallback(std::move(drawCallback_)) {}
    };

    /// The pending shapes; stays empty.
    std::vector<GizmosDrawer> drawers;

    void DrawSphere(const engine::Vec3& position, float size, const engine::Color& color,
                    float duration = 1.0f);
    void DrawWireSphere(const engine::Vec3& position, float size, const engine::Color& color,
                        float duration = 1.0f);
    void DrawCube(const engine::Vec3& center, const engine::Vec3& size, const engine::Color& color,
                  float duration = 1.0f);
    void DrawWireCube(const engine::Vec3& center, const engine::Vec3& size, const engine::Color& color,
                      float duration = 1.0f);
    void DrawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color& color,
                  float duration = 1.0f);
    /// A segment from origin to origin + direction.
    void DrawRay(const engine::Vec3& origin, const engine::Vec3& direction, const engine::Color& color,
                 float duration = 1.0f);
    /// The common last step: drawer draws the shape once. Does nothing in the game.
    void Draw(std::function<void()> drawer, const engine::Color& color, float duration = 1.0f);

    template <class V>
    void Fields(V&) {}
};

} // namespace Vesk
