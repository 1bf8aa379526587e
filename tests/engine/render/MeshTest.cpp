/*
 * Checks mesh geometry from its raw vertex and index arrays instead of relying on what the mesh
 * says about itself. The closed primitives go through one table-driven test of size, normals,
 * winding and gaps; the open plane and quad are only tested for the side they face. The last test
 * builds a mesh by hand and calls MarkChanged, which must bring the normals, bounds and version up
 * to date after the arrays are edited.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace engine;

namespace {

struct PrimitiveCase {
    const char* name;
    std::function<MeshPtr()> make;
    Vec3 size; // expected bounds size
};

} // namespace

// Every primitive is closed, its triangles face outwards (clockwise from outside, the left-handed
// convention the renderer culls by), its normals are unit length and point outwards, and its
// bounds have the usual unit sizes the colliders assume.
TEST(Mesh, PrimitivesAreClosedFaceOutwardsAndHaveTheirUnitSizes) {
    const PrimitiveCase cases[] = {
        {"box", [] { return Mesh::Box(); }, {1, 1, 1}},
        {"sphere", [] { return Mesh::Sphere(); }, {1, 1, 1}},
        {"capsule", [] { return Mesh::Capsule(); }, {1, 2, 1}},
        {"cylinder", [] { return Mesh::Cylinder(); }, {1, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr m = c.make();
        const Vec3 size = m->bounds().max - m->bounds().min;
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            EXPECT_NEAR(glm::length(m->normals[i]), 1.f, 1e-3f);
            // Convex and centred: a normal never points towards the centre.
            if (glm::length(m->vertices[i]) > 1e-4f) {
                EXPECT_GT(glm::dot(m->normals[i], m->vertices[i]), -1e-4f);
            }
        }
        size_t facing = 0, degenerate = 0;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]],
                       cc = m->vertices[m->indices[t + 2]];
            const Vec3 n = glm::cross(b - a, cc - a);
            // A triangle without area has no direction to test. It is counted apart so that the
            // sum below still has to account for each triangle.
            if (glm::length(n) < 1e-7f) {
                ++degenerate;
                continue;
            }
            // Around a centred convex shape, the triangle's midpoint itself serves as the outward
            // direction.
            if (glm::dot(n, (a + b + cc) / 3.f) > 0) ++facing;
        }
        EXPECT_EQ(facing + degenerate, m->TriangleCount());
        // Closed surface: positions welded, every edge is shared by exactly two triangles
        // walking it in opposite directions.
        std::map<std::tuple<int, int, int>, int> weld;
        auto key = [&](uint32_t i) {
            // Rounds to a grid of 0.001, so 0.5 becomes 500. Vertices at one position that differ
            // in normal or uv then get the same id.
            const Vec3 p = m->vertices[i] * 1000.f;
            const auto k =
                std::make_tuple(int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z)));
            // emplace keeps an existing entry, so a known position returns its old id and a new
            // one gets the next number: 0, 1, 2 and so on.
            return weld.emplace(k, int(weld.size())).first->second;
        };
        // Keys are directed: {0, 1} and {1, 0} are separate entries.
        std::map<std::pair<int, int>, int> edges;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            int v[3] = {key(m->indices[t]), key(m->indices[t + 1]), key(m->indices[t + 2])};
            // A triangle that collapses when welded would add edges that border no surface.
            if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
            for (int e = 0; e < 3; ++e)
                ++edges[{v[e], v[(e + 1) % 3]}];
        }
        for (const auto& [e, count] : edges) {
            // A count of 2 would mean two neighbours run along the edge the same way, so one of
            // them is flipped.
            EXPECT_EQ(count, 1);
            EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "open edge";
        }
    }
}

TEST(Mesh, PlaneAndQuadFaceTheirDocumentedSides) {
    MeshPtr plane = Mesh::Plane(4, 3);
    // 3 x 3 cells of two triangles each make 18.
    EXPECT_EQ(plane->TriangleCount(), 18u);
    MeshPtr quad = Mesh::Quad();
    for (auto [m, front] : {std::pair{plane, Vec3(0, 1, 0)}, std::pair{quad, Vec3(0, 0, -1)}})
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]],
                       c = m->vertices[m->indices[t + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), front), 0);
        }
}

TEST(Mesh, RecalculatedNormalsFollowTheWindingAndBadIndicesAreSkipped) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}; // clockwise seen from above
    // The second triangle refers to vertex 7 of a mesh with three, so it must be skipped without
    // spoiling the normals of the first.
    m.indices = {0, 1, 2, 0, 1, 7};
    m.MarkChanged();
    ASSERT_EQ(m.normals.size(), 3u);
    for (const Vec3& n : m.normals)
        EXPECT_NEAR(n.y, 1.f, 1e-5f);
    // No vertex lies at (1, 0, 1): x comes from the third vertex and z from the second.
    EXPECT_EQ(m.bounds().max, Vec3(1, 0, 1));
    const uint64_t v = m.version();
    // Nothing was edited in between, yet the version must still move on with the call.
    m.MarkChanged();
    EXPECT_NE(m.version(), v);
}
