#include "engine/nav/NavMesh.h"

#include "engine/nav/NavRuntime.h"

#include <cstdio>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<NavRuntime> active;
unsigned generation = 0;
} // namespace

bool NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* error) {
    std::string why;
    active = NavRuntime::Create(geometry, settings, why);
    ++generation;
    if (error) *error = why;
    if (!active) std::fprintf(stderr, "NavMesh: build failed: %s\n", why.c_str());
    return active != nullptr;
}

void NavMesh::Clear() {
    active.reset();
    ++generation;
}

bool NavMesh::IsBuilt() {
    return active != nullptr;
}
unsigned NavMesh::Generation() {
    return generation;
}
NavRuntime* NavMesh::Runtime() {
    return active.get();
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance, int areaMask) {
    if (!active) return std::nullopt;
    return active->Sample(point, maxDistance, areaMask);
}

void NavMesh::Update(float dt) {
    if (active) active->Update(dt);
}

} // namespace engine
