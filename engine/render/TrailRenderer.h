#pragma once
// Leaves a ribbon behind the moving object: points older than `time` seconds fade out; the
// ribbon turns to face the main camera, runs from startWidth/startColor at the object to
// endWidth/endColor at its tail, and shows the material's main texture stretched along it.
#include "engine/render/Renderer.h"

#include <deque>
#include <vector>

namespace engine {

class TrailRenderer : public Renderer {
    ENGINE_COMPONENT(TrailRenderer)
public:
    float time = 0.5f;
    float startWidth = 0.3f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.1f;
    bool emitting = true;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("minVertexDistance", minVertexDistance);
        v("emitting", emitting);
        v("material", sharedMaterial);
    }

    /// Forgets the trail so far.
    void Clear() { points_.clear(); }
    size_t positionCount() const { return points_.size(); }

    void Collect(RenderList& list, const CameraView* view) override;
    void OnDisable() override;

private:
    struct Point {
        Vec3 position;
        double time;
    };
    std::deque<Point> points_;
    std::vector<Point> pts_;
};

} // namespace engine
