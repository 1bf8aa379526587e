#pragma once
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "vesk/core/ManagerSingleton.h"

#include <functional>
#include <vector>

namespace Vesk {

/// Debug shapes requested from anywhere (attack reach, probes, hazard volumes), each shown in its
/// colour for its duration while the debug view is on (F3 in the window, or --debug-draw). While
/// it is off, Draw keeps nothing: a request costs only the making of its small callback.
class GizmosSimulator : public ManagerSingleton<GizmosSimulator> {
    ENGINE_COMPONENT(GizmosSimulator)
public:
    /// One pending shape: drawn by drawCallback until finishTime (seconds of real time).
    struct GizmosDrawer {
        float finishTime = 0;
        std::function<void()> drawCallback;
        GizmosDrawer(std::function<void()> drawCallback_, float finishTime_)
            : finishTime(finishTime_), drawCallback(std::move(drawCallback_)) {}
    };

    /// The pending shapes; empty while the debug view is off.
    std::vector<GizmosDrawer> drawers;
    /// Whether requests are kept and drawn.
    bool show = false;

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
    /// The common last step: `drawer` draws the shape once; it is kept until now + duration.
    void Draw(std::function<void()> drawer, const engine::Color& color, float duration = 1.0f);

    /// One line segment of a drawn shape, in world space.
    struct Segment {
        engine::Vec3 from, to;
        engine::Color color;
    };
    /// Runs every pending callback once, appending their segments to `out`, and drops the
    /// callbacks whose time is over.
    void Collect(std::vector<Segment>& out);

    /// The simulator of the running World, made (in the persistent scene) if there is none.
    static GizmosSimulator& Ensure();

    /// F3 toggles the view; with it on, the pending shapes go to the frame's world quads.
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("show", show);
    }

private:
    std::vector<Segment> segments_; // this frame's lines, kept to reuse their memory
};

} // namespace Vesk
