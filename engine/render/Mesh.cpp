/*
 * Builds triangle meshes, either from formulas for the basic shapes or from JSON text, and keeps
 * their derived data up to date. Each builder fills vertices, normals, uv and indices, then calls
 * MarkChanged, which repairs mismatched arrays, recomputes the bounds and raises the version.
 * Round shapes share Revolve, which spins a profile around Y, and Cap, which closes an end. All
 * triangles go through Tri or arrive as ready indices, and their order decides which side is the
 * front.
 */
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Atomic, so meshes made on different threads still get distinct ids. Counting starts at 1, so 0
// is not handed out first.
std::atomic<uint64_t> nextMeshId{1};
constexpr float Pi = 3.14159265f;

// Adds a triangle whose cross(b - a, c - a) points out of its front side: in a left-handed
// world that is clockwise seen from the front.
void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}
} // namespace

Mesh::Mesh() : id_(nextMeshId++) {}

// Written by hand so that the copy gets its own id instead of sharing the source's. version_ is
// not carried over. A new data member must be added to this list, or copies will lose it.
Mesh::Mesh(const Mesh& o)
    : Asset(o), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), indices(o.indices),
      bounds_(o.bounds_), id_(nextMeshId++) {}

// Call this after editing the arrays. Normals are rebuilt only when their count differs from the
// vertices, so after moving vertices without adding any, call RecalculateNormals first if the
// shading should follow. An empty uv array stays empty; one of the wrong length is cut or padded
// with zeros.
void Mesh::MarkChanged() {
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (!uv.empty() && uv.size() != vertices.size()) uv.resize(vertices.size(), Vec2(0));
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        // Starts from a real vertex rather than from zero, so a mesh far from the origin does not
        // get bounds stretched to include it.
        bounds_.min = bounds_.max = vertices[0];
        for (const Vec3& v : vertices) {
            bounds_.min = glm::min(bounds_.min, v);
            bounds_.max = glm::max(bounds_.max, v);
        }
    }
    ++version_;
}

// Sums the face normals at each vertex and normalizes at the end. The cross product is as long as
// twice the triangle's area, so large triangles weigh more. Vertices shared between faces come out
// smooth; hard edges need separate vertices. Triangles with an index out of range are skipped, as
// are one or two leftover indices.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals)
        n = math::Normalized(n);
}

MeshPtr Mesh::Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const Vec3 h = size * 0.5f;
    // Each face: normal n, axes u, v with cross(u, v) = n.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Every face has its own four vertices, 24 in all, so that normals and uv stay separate at the
    // edges.
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        const uint32_t base = uint32_t(m->vertices.size());
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            // The sum has -1 or 1 on each axis and h scales it to the corner. For size (2, 4, 6)
            // the first corner of the +X face is (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
            m->vertices.push_back((n + u * su[i] + v * sv[i]) * h);
            m->normals.push_back(n);
            m->uv.push_back({su[i] * 0.5f + 0.5f, sv[i] * 0.5f + 0.5f});
        }
        Tri(*m, base, base + 1, base + 2);
        Tri(*m, base, base + 2, base + 3);
    }
    m->MarkChanged();
    return m;
}

// A surface of revolution around Y: rings of (radius, y, normal) profiles.
namespace {
struct ProfilePoint {
    float r, y;
    Vec2 n; // (radial, vertical) normal
    float v;
};

// Appends to the mesh, so it can be combined with other parts. Profile points must run from bottom
// to top, or the triangles face inwards. segments must be at least 1; the callers clamp it to 3.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = uint32_t(m.vertices.size());
    for (size_t p = 0; p < profile.size(); ++p) {
        // One vertex more than there are segments: the last sits where the first does but has u =
        // 1 instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * Pi * float(s) / float(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            const ProfilePoint& pp = profile[p];
            m.vertices.push_back({pp.r * cx, pp.y, pp.r * cz});
            m.normals.push_back(math::Normalized(Vec3(pp.n.x * cx, pp.n.y, pp.n.x * cz)));
            m.uv.push_back({float(s) / float(segments), pp.v});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (size_t p = 0; p + 1 < profile.size(); ++p) {
        for (int s = 0; s < segments; ++s) {
            // a and b lie on the lower ring, c and d above them. With base 0 and 3 segments a row
            // holds 4 vertices, so p = 1, s = 2 gives a = 6, b = 7, c = 10, d = 11.
            const uint32_t a = base + uint32_t(p) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            // Profile runs bottom to top; angle turns from +Z towards +X.
            Tri(m, a, b, c);
            Tri(m, b, d, c);
        }
    }
}

// A fan around a centre vertex. It uses its own rim vertices because the flat normal differs from
// that of the side wall. The bottom cap swaps a and b so that it faces down.
void Cap(Mesh& m, float radius, float y, bool up, int segments) {
    const uint32_t center = uint32_t(m.vertices.size());
    const Vec3 n(0, up ? 1.f : -1.f, 0);
    m.vertices.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * Pi * float(s) / float(segments);
        m.vertices.push_back({radius * std::sin(a), y, radius * std::cos(a)});
        m.normals.push_back(n);
        m.uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = center + 1 + uint32_t(s), b = a + 1;
        if (up)
            Tri(m, center, a, b);
        else
            Tri(m, center, b, a);
    }
}
} // namespace

MeshPtr Mesh::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<ProfilePoint> prof;
    for (int r = 0; r <= rings; ++r) {
        // Latitude from -90 to 90 degrees; 2 rings give -90, 0 and 90. At the poles a whole row of
        // vertices falls on nearly one point, each with its own u.
        const float t = -Pi / 2 + Pi * float(r) / float(rings);
        prof.push_back({radius * std::cos(t),
                        radius * std::sin(t),
                        {std::cos(t), std::sin(t)},
                        float(r) / float(rings)});
    }
    Revolve(*m, prof, segments);
    m->MarkChanged();
    return m;
}

MeshPtr Mesh::Capsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    // Half the length of the straight part; height includes both round ends. Height 2 and radius
    // 0.5 give 0.5. A height below twice the radius gives 0, which leaves a sphere.
    const float half = std::max(0.f, height * 0.5f - radius);
    std::vector<ProfilePoint> prof;
    for (int r = 0; r <= rings; ++r) { // lower hemisphere
        const float t = -Pi / 2 + (Pi / 2) * float(r) / float(rings);
        prof.push_back({radius * std::cos(t), -half + radius * std::sin(t), {std::cos(t), std::sin(t)}, 0});
    }
    // The equator is added again, now at +half. The strip between the two equator rings becomes
    // the straight side.
    for (int r = 0; r <= rings; ++r) { // upper hemisphere
        const float t = (Pi / 2) * float(r) / float(rings);
        prof.push_back({radius * std::cos(t), half + radius * std::sin(t), {std::cos(t), std::sin(t)}, 0});
    }
    const float total = 2 * half + 2 * radius;
    // v follows height over the whole capsule, so it can only be set once all points are known.
    // With height 2 and radius 0.5, y = 0.5 gives (0.5 + 0.5 + 0.5) / 2 = 0.75. The test avoids
    // dividing by zero for a capsule of no size.
    for (auto& p : prof)
        p.v = total > 0 ? (p.y + half + radius) / total : 0;
    Revolve(*m, prof, segments);
    m->MarkChanged();
    return m;
}

MeshPtr Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // Two profile points with level normals make the wall; the caps add their own vertices, which
    // keeps the rim sharp.
    Revolve(*m, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
    Cap(*m, radius, h, true, segments);
    Cap(*m, radius, -h, false, segments);
    m->MarkChanged();
    return m;
}

// A flat grid centred on the origin, `size` long on each side. Plane(10, 10) has 11 x 11 = 121
// vertices, one unit apart, and 200 triangles.
MeshPtr Mesh::Plane(float size, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const int n = std::max(1, subdivisions);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float fx = float(x) / float(n), fz = float(z) / float(n);
            m->vertices.push_back({(fx - 0.5f) * size, 0, (fz - 0.5f) * size});
            m->normals.push_back({0, 1, 0});
            m->uv.push_back({fx, fz});
        }
    const uint32_t row = uint32_t(n + 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(z) * row + uint32_t(x), b = a + 1, c = a + row, d = c + 1;
            // Seen from +Y: x right, z up the page (right-handed reading: a, c, b is clockwise).
            Tri(*m, a, c, b);
            Tri(*m, b, c, d);
        }
    m->MarkChanged();
    return m;
}

MeshPtr Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->normals.assign(4, Vec3(0, 0, -1));
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Front faces -Z: cross(b - a, c - a) must point to -Z.
    Tri(*m, 0, 2, 1);
    Tri(*m, 0, 3, 2);
    m->MarkChanged();
    return m;
}

// The shared meshes are built on first use and handed to every caller, so editing one changes it
// for all its users. Take a copy from Primitive to edit.
const MeshPtr& Mesh::SharedBox() {
    static const MeshPtr m = Box();
    return m;
}
const MeshPtr& Mesh::SharedSphere() {
    static const MeshPtr m = Sphere();
    return m;
}
const MeshPtr& Mesh::SharedCapsule() {
    static const MeshPtr m = Capsule();
    return m;
}
const MeshPtr& Mesh::SharedCylinder() {
    static const MeshPtr m = Cylinder();
    return m;
}
const MeshPtr& Mesh::SharedQuad() {
    static const MeshPtr m = Quad();
    return m;
}

} // namespace engine

namespace engine {

std::unique_ptr<Mesh> Mesh::Primitive(const std::string& name) {
    MeshPtr m;
    if (name == "Cube")
        m = Box();
    else if (name == "Sphere")
        m = Sphere();
    else if (name == "Capsule")
        m = Capsule();
    else if (name == "Cylinder")
        m = Cylinder();
    else if (name == "Plane")
        m = Plane(10, 10);
    else if (name == "Quad")
        m = Quad();
    else
        return nullptr;
    // The builders return shared pointers, whose object cannot be released into a unique_ptr, so
    // it is copied. The result has its own id and may be edited freely.
    return std::make_unique<Mesh>(*m);
}

// Reads "vertices", "indices" and optional "uv" as flat number arrays and ignores other keys.
// Indices are checked last, because they are compared with the vertex count.
std::unique_ptr<Mesh> Mesh::Parse(const std::string& text, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Mesh> {
        if (error) *error = name + ": " + what;
        return nullptr;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("vertices") || !j.contains("indices"))
        return fail("a mesh needs \"vertices\" and \"indices\"");
    auto numbers = [](const nlohmann::json& a, std::vector<float>& out) {
        if (!a.is_array()) return false;
        for (const auto& e : a) {
            if (!e.is_number()) return false;
            out.push_back(e.get<float>());
        }
        return true;
    };
    std::vector<float> v, uv;
    if (!numbers(j["vertices"], v) || v.size() % 3 != 0) return fail("vertices must be x, y, z numbers");
    // Two uv numbers for every three vertex numbers: 4 vertices are 12 numbers and need 8 here.
    if (j.contains("uv") && (!numbers(j["uv"], uv) || uv.size() != v.size() / 3 * 2))
        return fail("uv must hold u, v for every vertex");
    auto m = std::make_unique<Mesh>();
    m->name = name;
    for (size_t i = 0; i < v.size(); i += 3)
        m->vertices.push_back({v[i], v[i + 1], v[i + 2]});
    for (size_t i = 0; i < uv.size(); i += 2)
        m->uv.push_back({uv[i], uv[i + 1]});
    const auto& idx = j["indices"];
    if (!idx.is_array() || idx.size() % 3 != 0) return fail("indices must be whole triangles");
    for (const auto& e : idx) {
        // Negative and fractional numbers are not unsigned and fail here. The comparison is made
        // in 64 bits before narrowing, since 4294967296 would otherwise turn into index 0.
        if (!e.is_number_unsigned() || e.get<uint64_t>() >= m->vertices.size())
            return fail("index " + e.dump() + " is not a vertex");
        m->indices.push_back(e.get<uint32_t>());
    }
    // No normals were read, so this call computes them from the triangles.
    m->MarkChanged();
    return m;
}

} // namespace engine
