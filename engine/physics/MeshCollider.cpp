/*
 * Supplies a shared triangle mesh as collider geometry; SetMesh() replaces the mesh before it
 * reports the change through GeometryChanged().
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(MeshCollider)

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    GeometryChanged();
}

ShapeSettings MeshCollider::Geometry() const {
    ShapeSettings g;
    g.type = ShapeType::Mesh;
    g.mesh = mesh_;
    return g;
}

} // namespace engine
