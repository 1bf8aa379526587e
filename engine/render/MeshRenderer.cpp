/*
 * Submits one draw item per collection for a component that has a mesh, with the default material
 * filling in when none is set; the view is ignored, so no culling happens here.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderList.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(MeshRenderer)
ENGINE_DEFINE_COMPONENT(SkinnedMeshRenderer)

void MeshRenderer::Collect(RenderList& list, const CameraView*) {
    if (!mesh) return;
    DrawItem it;
    it.mesh = mesh;
    it.material = sharedMaterial ? sharedMaterial : Material::Default().get();
    it.world = transform().localToWorldMatrix();
    it.castShadows = castShadows;
    it.receiveShadows = receiveShadows;
    it.sortingOrder = sortingOrder;
    list.Add(it);
}

} // namespace engine
