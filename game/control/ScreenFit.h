#pragma once
// Screen fitting: AspectRaito and its AspectFilter records.
// Fits the camera's orthographic size to the screen's shape once, at start, from a list of
// aspect filters: the filter whose aspect is nearest the screen's wins (ties: the earlier one).
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "vesk/core/Singleton.h"

namespace engine {
class Camera;
}

struct AspectFilter {
    float width = 0;
    float height = 0;
    float orthoSize = 0;

    float Aspect() const { return width == 0 || height == 0 ? 0.f : width / height; }
    /// "Width: {0}, Height: {1}, Aspect: {2}"
    std::string ToString() const;

    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("height", height);
        v("orthoSize", orthoSize);
    }
};

class AspectRaito : public Vesk::Singleton<AspectRaito> {
    ENGINE_COMPONENT(AspectRaito)
public:
    std::vector<AspectFilter> filters;

    engine::Camera* Camera();
    /// The filter chosen for a screen of this aspect.
    static AspectFilter Choose(const std::vector<AspectFilter>& filters, float screenAspect);
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("filters", filters);
    }

private:
    engine::Ref<engine::Camera> camera_;
};
