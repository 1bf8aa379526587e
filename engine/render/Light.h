#pragma once
// The scene's directional light (sun): it shines along its object's forward axis. The first
// enabled light is used; without one the renderer uses a default sun.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"

namespace engine {

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    Color color = Color(1.f, 0.96f, 0.88f);
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.75f;
    Color skyAmbient = Color(0.55f, 0.62f, 0.72f);
    Color groundAmbient = Color(0.32f, 0.3f, 0.28f);

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("intensity", intensity);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
        v("skyAmbient", skyAmbient);
        v("groundAmbient", groundAmbient);
    }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
