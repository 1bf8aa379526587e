/*
 * Checks geometry and settings before a navmesh build and makes the area table that goes with the
 * triangles. The check returns the first problem it finds as text, and an empty string means the
 * build may go ahead.
 */
#include "engine/nav/NavBuildInput.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::string NavBuildInputError(const NavGeometry& geometry, const NavMeshSettings& s) {
    if (geometry.TriangleCount() == 0 || geometry.vertices.empty()) return "no walkable geometry";
    // The negated comparisons also refuse NaN, which x <= 0 would let through. A radius of 0 is
    // accepted.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
        s.maxAgents <= 0)
        return "invalid settings (cell size, cell height, agent height and crowd size must be positive)";
    const int vertexCount = int(geometry.vertices.size());
    for (int idx : geometry.indices)
        if (idx < 0 || idx >= vertexCount) return "triangle index out of range";
    for (const Vec3& v : geometry.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "vertex is not a finite number";
    return "";
}

std::vector<unsigned char> RecastAreas(const NavGeometry& geometry) {
    const int triangleCount = geometry.TriangleCount();
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount));
    for (int t = 0; t < triangleCount; ++t) {
        // The area list may be shorter than the triangle list. A missing area counts as 0 and
        // becomes 1, while 20 is clamped to 15 and becomes 16.
        const int area = t < int(geometry.areas.size()) ? geometry.areas[size_t(t)] : 0;
        areas[size_t(t)] =
            static_cast<unsigned char>(std::clamp(area, 0, NavGeometry::MaxArea) + kRecastAreaOffset);
    }
    return areas;
}

} // namespace engine
