#pragma once
// Base of the components that draw something: a shared material, or the renderer's own copy
// of it once material() is asked for (changes then affect this renderer only).
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/render/Material.h"

namespace engine {

class RenderList;
struct CameraView;

class Renderer : public Component {
public:
    Material* sharedMaterial = nullptr; // null: the default material
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0; // transparent things with a higher order draw on top

    /// This renderer's own material: a copy of the shared one, made on first use and then kept.
    Material* material();
    void SetMaterial(Material* m) { sharedMaterial = m; }

    /// Adds what this renderer draws this frame. `view` is the main camera (for camera-facing
    /// geometry), or null when there is none.
    virtual void Collect(RenderList& list, const CameraView* view) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    Material* instance_ = nullptr;
};

} // namespace engine
