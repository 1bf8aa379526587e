#pragma once
// The sky of the scene's cameras: a gradient from the zenith down to the horizon and the haze
// below it, a glow around the sun (the scene's Light), and distance fog that melts far surfaces
// into the horizon colour. The first enabled Sky is used; without one, cameras clear to their
// flat background colour.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/render/RenderList.h"

namespace engine {

class Sky : public Component {
    ENGINE_COMPONENT(Sky)
public:
    Color zenith = SkySetup{}.zenith;
    Color horizon = SkySetup{}.horizon;
    Color below = SkySetup{}.below;
    float sunGlow = SkySetup{}.sunGlow;
    float fogStart = SkySetup{}.fogStart;
    float fogEnd = SkySetup{}.fogEnd;
    float fogStrength = SkySetup{}.fogStrength;

    template <class V>
    void Fields(V& v) {
        v("zenith", zenith);
        v("horizon", horizon);
        v("below", below);
        v("sunGlow", sunGlow);
        v("fogStart", fogStart);
        v("fogEnd", fogEnd);
        v("fogStrength", fogStrength);
    }

    SkySetup Setup() const { return {true, zenith, horizon, below, sunGlow, fogStart, fogEnd, fogStrength}; }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
