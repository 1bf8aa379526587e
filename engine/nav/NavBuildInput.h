#pragma once
// What both navigation runtimes (the desktop's Recast/Detour and the browser's wasm build) check and
// hand to Recast before a navmesh build: the same refusals with the same messages, and the same
// per-triangle area table.
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"

#include <string>
#include <vector>

namespace engine {

/// Recast keeps area 0 for "not walkable", so our area a travels through the build as a + 1.
inline constexpr unsigned char kRecastAreaOffset = 1;

/// Why `geometry` and `settings` cannot be built from (empty geometry, settings that are not
/// positive, an index out of range, a vertex that is not finite), or "" when they can.
std::string NavBuildInputError(const NavGeometry& geometry, const NavMeshSettings& settings);

/// One Recast area per triangle: the triangle's area clamped to 0..MaxArea (0 where the geometry
/// gives none), plus kRecastAreaOffset.
std::vector<unsigned char> RecastAreas(const NavGeometry& geometry);

} // namespace engine
