/*
 * A static front that forwards each call to the current NavModule and keeps no state of its own,
 * so results follow whichever module is current at the time of the call.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavModule.h"
#include "engine/nav/NavRuntime.h"

namespace engine {

bool NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* error) {
    return NavModule::Current().Build(geometry, settings, error);
}

void NavMesh::Clear() {
    NavModule::Current().Clear();
}
bool NavMesh::IsBuilt() {
    return NavModule::Current().Runtime() != nullptr;
}
unsigned NavMesh::Generation() {
    return NavModule::Current().Generation();
}
NavRuntime* NavMesh::Runtime() {
    return NavModule::Current().Runtime();
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance, int areaMask) {
    NavRuntime* nav = NavModule::Current().Runtime();
    // Without a navmesh the answer is an empty optional, so callers need not check IsBuilt first.
    if (!nav) return std::nullopt;
    return nav->Sample(point, maxDistance, areaMask);
}

void NavMesh::Update(float dt) {
    NavModule::Current().Step(dt);
}

} // namespace engine
