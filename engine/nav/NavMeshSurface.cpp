/*
 * Gathers the geometry a surface contributes to the navmesh. Collect visits the surface's object,
 * or its whole subtree, drops colliders that should not count and passes the rest to AddCollider,
 * which appends their triangles in world space. Enabling or disabling a surface builds nothing; it
 * only marks the module dirty, so several changes cost one rebuild.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"

#include <vector>

namespace engine {

ENGINE_DEFINE_COMPONENT(NavMeshSurface)

namespace {

void AddCollider(const Collider& c, int area, NavGeometry& out) {
    const ShapeSettings shape = c.Geometry();
    const Mat4 toWorld = c.transform().localToWorldMatrix();
    if (shape.type == ShapeType::Box) {
        NavGeometry box;
        box.AddBox(c.center(), shape.size);
        out.AddMesh(box.vertices, box.indices, toWorld, area);
    } else if (shape.type == ShapeType::Mesh && shape.mesh) {
        std::vector<int> indices(shape.mesh->indices.begin(), shape.mesh->indices.end());
        std::vector<Vec3> vertices = shape.mesh->vertices;
        // The mesh data belongs to the collider's shape, so a copy is shifted. The centre is a
        // local offset and must go in before toWorld applies.
        for (Vec3& v : vertices)
            v += c.center();
        out.AddMesh(vertices, indices, toWorld, area);
    }
}

} // namespace

void NavMeshSurface::Collect(NavGeometry& out) const {
    auto visit = [&](const Object& o) {
        // The tag is tested per object, so a tagged child counts even below an untagged parent.
        if (!o.activeInHierarchy() || (!tagFilter.empty() && o.tag != tagFilter)) return;
        for (const auto& comp : o.components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || !c->enabled() || c->destroyQueued() || c->isTrigger()) continue;
            if (o.GetComponentInParent<RigidBody>(true)) continue; // moves: not static ground
            AddCollider(*c, area, out);
        }
    };
    if (!includeChildren) {
        visit(object());
        return;
    }
    object().ForEachDepthFirst([&](Object& o) { visit(o); });
}

void NavMeshSurface::OnEnable() {
    NavModule::Current().MarkSurfacesDirty();
}
void NavMeshSurface::OnDisable() {
    NavModule::Current().MarkSurfacesDirty();
}

} // namespace engine
