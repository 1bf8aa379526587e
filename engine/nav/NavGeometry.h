#pragma once
// The walkable static geometry a navmesh is built from: a soup of triangles in world space.
// A triangle is walkable on the side its normal cross(b - a, c - a) points to (clockwise when seen
// from above with X right and Z forward); it must also be flatter than the agent's maximum slope.
#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;        ///< three per triangle
    std::vector<std::uint8_t> areas; ///< area index (0..15) per triangle; 0 is the default walkable area

    static constexpr int MaxArea = 15;

    int TriangleCount() const { return int(indices.size() / 3); }
    bool Empty() const { return indices.empty(); }

    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, int area = 0);
    /// A box (all six faces, outward normals) of the given size centred at `center`, rotated by `rotation`.
    void AddBox(const Vec3& center, const Vec3& size, const Quat& rotation = Quat(1, 0, 0, 0), int area = 0);
    /// A triangle mesh in local space, placed by `localToWorld`. Indices out of range are skipped.
    void AddMesh(std::span<const Vec3> localVertices, std::span<const int> triangleIndices,
                 const Mat4& localToWorld = Mat4(1.f), int area = 0);
    void Append(const NavGeometry& other);
};

} // namespace engine
