#pragma once
// A triangle mesh on the CPU: positions, normals, texture coordinates and indices. Triangles
// wind clockwise seen from their front side in the engine's left-handed world, that is
// cross(b - a, c - a) points out of the front. The GL backend
// uploads a mesh on first use and again when its version changes.
#include "engine/core/Asset.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

class Mesh : public Asset {
public:
    Mesh();
    Mesh(const Mesh& other); // a copy is a new mesh with its own id
    Mesh& operator=(const Mesh&) = delete;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals; // one per vertex; computed by RecalculateNormals if left empty
    std::vector<Vec2> uv;      // one per vertex or empty
    std::vector<Color> colors; // one per vertex or empty (white); multiplies the material's colour
    std::vector<uint32_t> indices;

    /// Call after editing the arrays: refreshes the bounds and the GPU copy.
    void MarkChanged();
    /// Smooth per-vertex normals from the triangles.
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    size_t TriangleCount() const { return indices.size() / 3; }

    // Primitives with the usual unit sizes, centred on the origin. The default tessellation is
    // modest: fighters are made of many small pieces and a software GL pays per triangle.
    static MeshPtr Box(const Vec3& size = Vec3(1)); // 1 x 1 x 1 cube
    static MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
    static MeshPtr Capsule(float radius = 0.5f, float height = 2, int segments = 12,
                           int rings = 4);                                             // along Y
    static MeshPtr Cylinder(float radius = 0.5f, float height = 2, int segments = 16); // along Y
    /// Flat square in the XZ plane facing +Y, `subdivisions` quads per side (water needs many).
    static MeshPtr Plane(float size = 10, int subdivisions = 1);
    /// Unit quad in the XY plane facing -Z (towards a camera looking along +Z), for sprites.
    static MeshPtr Quad();
    /// Shared instances of the default primitives.
    static const MeshPtr& SharedBox();
    static const MeshPtr& SharedSphere();
    static const MeshPtr& SharedCapsule();
    static const MeshPtr& SharedCylinder();
    static const MeshPtr& SharedQuad();
    /// A primitive by its asset name ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad").
    static std::unique_ptr<Mesh> Primitive(const std::string& name);
    /// A triangle mesh from JSON: {"vertices": [x, y, z, ...], "indices": [...], "uv": [u, v, ...]}
    /// (normals are computed). Null with a message naming `name` on a bad file.
    static std::unique_ptr<Mesh> Parse(const std::string& jsonText, const std::string& name,
                                       std::string* error);

private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

} // namespace engine
