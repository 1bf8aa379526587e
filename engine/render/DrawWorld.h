#pragma once
// World-space textured quads for name tags, flags, trails and other labels. Issued during the
// frame like Draw2D, drawn after the opaque scene with depth test (no depth write), sorted from
// far to near, unlit, alpha-blended, then cleared.
#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {

struct WorldQuad {
    Vec3 corners[4]; // world positions, in order around the quad
    Vec2 uv[4];
    Color colors[4];
    TexturePtr texture;
    bool depthTest = true; // false: always on top of the scene
    uint32_t group = 0;    // quads of one label (non-zero group) sort together, in issue order
    Vec3 anchor{0};        // where a group's quads sort from
    Vec3 center() const { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }
};

/// A vertex of a world-space batch (particles): position, texture coordinate, colour.
struct WorldVertex {
    Vec3 pos;
    Vec2 uv;
    Color color;
};

/// Triangles sharing a texture and a blend mode, drawn with one call after the transparent scene
/// and before the labels (depth-tested, no depth write).
struct WorldBatch {
    TexturePtr texture;
    bool additive = false;             // adds light instead of blending over
    std::vector<WorldVertex> vertices; // three per triangle
};

class DrawWorld {
public:
    static DrawWorld& Frame();
    /// A rectangle in the local XY plane of `world`. Seen from the local -Z side (like a UI canvas
    /// facing a camera that looks along +Z), +X runs to the right and +Y up; v runs up.
    void Quad(const Mat4& world, const Rect& local, const TexturePtr& texture, const Rect& uv = {0, 0, 1, 1},
              const Color& tint = Color::White(), bool depthTest = true);
    /// Any four corners with their UVs and colours (trails, rotated images).
    void Quad(const Vec3 corners[4], const Vec2 uv[4], const Color colors[4], const TexturePtr& texture,
              bool depthTest = true);
    /// Quads issued until EndGroup belong to one label: they sort by `anchor`'s distance as one
    /// and draw in the order issued (later over earlier), so the renderer can draw a label's
    /// quads of one texture together.
    void BeginGroup(const Vec3& anchor);
    void EndGroup() { group_ = 0; }
    const std::vector<WorldQuad>& quads() const { return quads_; }
    /// The frame's batch for `texture` and blend mode, made on first use.
    WorldBatch& Batch(const TexturePtr& texture, bool additive);
    const std::vector<WorldBatch>& batches() const { return batches_; }
    /// Empties the quads and the batches (batches unused for a frame are dropped; the others
    /// keep their storage, so a steady frame allocates nothing).
    void Clear();

private:
    std::vector<WorldQuad> quads_;
    std::vector<WorldBatch> batches_;
    uint32_t group_ = 0, lastGroup_ = 0;
    Vec3 anchor_{0};
};

} // namespace engine
