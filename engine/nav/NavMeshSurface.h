#pragma once
// Marks the static colliders on its object (and, by default, its children) as walkable: the World's
// navmesh is built from every enabled surface's boxes and triangle meshes, with the first surface's
// agent settings, before the first navigation query after the surfaces changed (so, in a loaded
// scene, after every object has woken up). Triggers, colliders on a rigid body and other shapes do
// not count.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"

#include <string>

namespace engine {

class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface)
public:
    bool includeChildren = true;
    std::string tagFilter; ///< when set, only colliders on objects with this tag
    int area = 0;          ///< navmesh area (0..15) of this surface's triangles
    NavMeshSettings settings;

    template <class V>
    void Fields(V& v) {
        v("includeChildren", includeChildren);
        v("tagFilter", tagFilter);
        v("area", area);
        v("agentRadius", settings.agentRadius);
        v("agentHeight", settings.agentHeight);
        v("agentMaxClimb", settings.agentMaxClimb);
        v("agentMaxSlope", settings.agentMaxSlope);
        v("cellSize", settings.cellSize);
        v("cellHeight", settings.cellHeight);
        v("regionMinSize", settings.regionMinSize);
        v("maxAgents", settings.maxAgents);
    }

    /// Appends this surface's walkable triangles, in world space.
    void Collect(NavGeometry& out) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
