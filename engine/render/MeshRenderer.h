#pragma once
// Draws a mesh (a primitive by name, a mesh asset, or one made in code) with a material at the
// object's transform.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    Mesh* mesh = nullptr; // an asset: "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad" or a file

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh);
        v("material", sharedMaterial);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
    }

    /// Gives this renderer a mesh of its own (procedural geometry).
    void SetOwnedMesh(std::shared_ptr<Mesh> m) {
        owned_ = std::move(m);
        mesh = owned_.get();
    }

    void Collect(RenderList& list, const CameraView* view) override;

private:
    std::shared_ptr<Mesh> owned_;
};

/// The character parts' renderer. Our characters are rigid primitives, so it draws like a
/// MeshRenderer; the separate type lets code look parts up by it.
class SkinnedMeshRenderer : public MeshRenderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
};

} // namespace engine
