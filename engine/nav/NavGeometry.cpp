/*
 * Collects triangles from single faces, boxes, meshes and other geometry into one set of arrays.
 * Each addition notes the vertex count first and shifts its own indices by it, then stores one
 * area per triangle, so indices and areas must grow together.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>

namespace engine {

// Clamping comes before the narrowing: 256 would otherwise wrap to 0 instead of becoming 15.
static std::uint8_t ClampArea(int area) {
    return std::uint8_t(std::clamp(area, 0, NavGeometry::MaxArea));
}

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, int area) {
    const int base = int(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(ClampArea(area));
}

void NavGeometry::AddBox(const Vec3& center, const Vec3& size, const Quat& rotation, int area) {
    const Vec3 h = size * 0.5f;
    const int base = int(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, which gives (+x, -y, +z).
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(center + rotation * local);
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2. Each face is wound so that
    // cross(b - a, c - a) points outwards.
    static constexpr int faces[12][3] = {
        {2, 6, 3}, {3, 6, 7}, // +y (top)
        {0, 1, 4}, {1, 5, 4}, // -y
        {1, 3, 5}, {3, 7, 5}, // +x
        {0, 4, 2}, {2, 4, 6}, // -x
        {4, 5, 6}, {5, 7, 6}, // +z
        {0, 2, 1}, {1, 2, 3}, // -z
    };
    for (const auto& f : faces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        areas.push_back(ClampArea(area));
    }
}

void NavGeometry::AddMesh(std::span<const Vec3> localVertices, std::span<const int> triangleIndices,
                          const Mat4& localToWorld, int area) {
    const int base = int(vertices.size());
    for (const Vec3& v : localVertices)
        vertices.push_back(Vec3(localToWorld * Vec4(v, 1.f)));
    const int count = int(localVertices.size());
    // One or two leftover indices at the end do not form a triangle and are ignored.
    for (size_t t = 0; t + 2 < triangleIndices.size(); t += 3) {
        const int a = triangleIndices[t], b = triangleIndices[t + 1], c = triangleIndices[t + 2];
        // Skips the area along with the indices, so later areas stay matched to their triangles.
        // All vertices were added above, so base still fits the rest.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        indices.insert(indices.end(), {base + a, base + b, base + c});
        areas.push_back(ClampArea(area));
    }
}

void NavGeometry::Append(const NavGeometry& other) {
    // Taken before the insertion: with 4 vertices already here, the other geometry's index 2
    // becomes 6.
    const int base = int(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices)
        indices.push_back(base + i);
    // Fills missing areas with 0, so triangles appended later do not pick up a shifted area.
    for (int t = 0; t < other.TriangleCount(); ++t)
        areas.push_back(t < int(other.areas.size()) ? other.areas[t] : 0);
}

} // namespace engine
