/*
 * Draws each piece as a rigid primitive that follows its bone. Collect adds one draw item per
 * piece, with the mesh from MeshOf, the placement from PieceMatrix and one material for them all.
 * MeshOf also reports the mesh's size at scale one, which PieceMatrix divides out, so a piece's
 * size is its full size in the bone's space.
 */
#include "game/fighters/RigPartRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

ENGINE_DEFINE_COMPONENT(RigPartRenderer)

namespace {

// The shared primitive of a piece and the size it has at scale one.
const engine::Mesh* MeshOf(RigPartRenderer::Primitive p, engine::Vec3& unitSize) {
    using P = RigPartRenderer::Primitive;
    switch (p) {
    case P::Sphere:
        unitSize = engine::Vec3(1);
        return engine::Mesh::SharedSphere().get();
    case P::Capsule:
        // Two units high at scale one, so a piece 0.3 high gets a y scale of 0.15.
        unitSize = engine::Vec3(1, 2, 1);
        return engine::Mesh::SharedCapsule().get();
    case P::Cylinder:
        unitSize = engine::Vec3(1, 2, 1);
        return engine::Mesh::SharedCylinder().get();
    case P::Box:
        // Leaves the switch for the box below, which also serves as the result for a value outside
        // the enum.
        break;
    }
    unitSize = engine::Vec3(1);
    return engine::Mesh::SharedBox().get();
}

} // namespace

engine::Mat4 RigPartRenderer::PieceMatrix(size_t i) const {
    const Piece& p = pieces[i];
    engine::Vec3 unit;
    MeshOf(p.primitive, unit);
    const engine::Mat4 bone = p.bone ? p.bone->localToWorldMatrix() : transform().localToWorldMatrix();
    // Applied from right to left: scaling comes before the rotation, so size runs along the
    // piece's own axes, and the offset is not scaled by it.
    return bone * glm::translate(engine::Mat4(1.f), p.offset) * glm::mat4_cast(p.rotation) *
           glm::scale(engine::Mat4(1.f), p.size / unit);
}

void RigPartRenderer::Collect(engine::RenderList& list, const engine::CameraView*) {
    const engine::Material* mat = sharedMaterial ? sharedMaterial : engine::Material::Default().get();
    for (size_t i = 0; i < pieces.size(); ++i) {
        engine::Vec3 unit;
        engine::DrawItem item;
        item.mesh = MeshOf(pieces[i].primitive, unit);
        item.material = mat;
        item.world = PieceMatrix(i);
        item.castShadows = castShadows;
        item.receiveShadows = receiveShadows;
        item.sortingOrder = sortingOrder;
        list.Add(item);
    }
}
