/*
 * Gathers world-space quads and particle triangles for one frame. Both Quad overloads copy
 * finished corners and colours, with the current group and anchor, into quads_, while callers of
 * Batch append vertices directly to the batch it returns. Clear ends the frame for both lists.
 */
#include "engine/render/DrawWorld.h"

#include "engine/render/FrameBatch.h"

namespace engine {

DrawWorld& DrawWorld::Frame() {
    return CurrentFrameBatch<DrawWorld>();
}

// The reference holds until a later call adds a batch, since growing batches_ can move its
// elements.
WorldBatch& DrawWorld::Batch(const TexturePtr& texture, bool additive) {
    const TexturePtr& tex = texture ? texture : Texture::White();
    for (WorldBatch& b : batches_)
        if (b.texture == tex && b.additive == additive) return b;
    WorldBatch& b = batches_.emplace_back();
    b.texture = tex;
    b.additive = additive;
    return b;
}

void DrawWorld::BeginGroup(const Vec3& anchor) {
    // Ids come from lastGroup_, which EndGroup leaves alone, so the second label gets 2 and not 1
    // again; 0 stays free for ungrouped quads.
    group_ = ++lastGroup_;
    anchor_ = anchor;
}

void DrawWorld::Clear() {
    quads_.clear();
    group_ = lastGroup_ = 0;
    // Must run before the clearing loop below, which would make every batch look unused.
    std::erase_if(batches_, [](const WorldBatch& b) { return b.vertices.empty(); });
    for (WorldBatch& b : batches_)
        b.vertices.clear();
}

void DrawWorld::Quad(const Mat4& world, const Rect& r, const TexturePtr& texture, const Rect& uv,
                     const Color& tint, bool depthTest) {
    if (tint.a <= 0 || r.Empty()) return;
    const Vec2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    WorldQuad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = Vec3(world * Vec4(c[i], 0, 1));
        q.colors[i] = tint;
    }
    q.uv[0] = {uv.x, uv.y};
    q.uv[1] = {uv.xMax(), uv.y};
    q.uv[2] = {uv.xMax(), uv.yMax()};
    q.uv[3] = {uv.x, uv.yMax()};
    q.texture = texture ? texture : Texture::White();
    q.depthTest = depthTest;
    q.group = group_;
    q.anchor = anchor_;
    quads_.push_back(std::move(q));
}

void DrawWorld::Quad(const Vec3 corners[4], const Vec2 uv[4], const Color colors[4],
                     const TexturePtr& texture, bool depthTest) {
    WorldQuad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = corners[i];
        q.uv[i] = uv[i];
        q.colors[i] = colors[i];
    }
    q.texture = texture ? texture : Texture::White();
    q.depthTest = depthTest;
    q.group = group_;
    q.anchor = anchor_;
    quads_.push_back(std::move(q));
}

} // namespace engine
