/*
 * Collects 2D quads as six vertices each and groups them into batches as they arrive. Every
 * drawing call ends in the four-corner Quad, which asks BatchFor for the batch to extend; the top
 * of the clip stack decides the clip rectangle. Passes live in one process-wide list, kept sorted
 * by order, rather than in a frame's batch, so Clear leaves them registered.
 */
#include "engine/render/Draw2D.h"

#include <memory>

#include "engine/render/FrameBatch.h"

#include <algorithm>

namespace engine {

namespace {
struct PassEntry {
    int id;
    int order;
    std::shared_ptr<const Draw2D::Pass> pass; // shared with a running frame's snapshot
};
// Built on first use, so a static initialiser elsewhere can already register a pass.
std::vector<PassEntry>& Passes() {
    static std::vector<PassEntry> passes;
    return passes;
}
int nextPassId = 1;
} // namespace

Draw2D& Draw2D::Frame() {
    return CurrentFrameBatch<Draw2D>();
}

// Only the last batch may grow. Quads with textures A, B, A give three batches, because joining
// the two A runs would change what covers what.
Batch2D& Draw2D::BatchFor(const TexturePtr& texture) {
    const TexturePtr& tex = texture ? texture : Texture::White();
    const bool clipped = !clipStack_.empty();
    const Rect clip = clipped ? clipStack_.back() : Rect{};
    if (!batches_.empty()) {
        Batch2D& last = batches_.back();
        if (last.texture == tex && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
    }
    Batch2D b;
    b.texture = tex;
    b.clipped = clipped;
    b.clip = clip;
    b.firstVertex = uint32_t(vertices_.size());
    batches_.push_back(std::move(b));
    return batches_.back();
}

void Draw2D::Quad(const Vec2 c[4], const Vec2 uv[4], const TexturePtr& texture, const Color& tint) {
    if (tint.a <= 0) return;
    if (!clipStack_.empty() && clipStack_.back().Empty()) return;
    Batch2D& b = BatchFor(texture);
    static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertices_.push_back({c[i], uv[i], tint});
    // The reference is still good here: the loop grew vertices_, not batches_.
    b.vertexCount += 6;
}

void Draw2D::Image(const Rect& r, const TexturePtr& texture, const Rect& uv, const Color& tint) {
    const Vec2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    const Vec2 t[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    Quad(c, t, texture, tint);
}

void Draw2D::Quad(const Rect& r, const Color& color) {
    Image(r, nullptr, {0, 0, 1, 1}, color);
}

void Draw2D::Border(const Rect& r, float t, const Color& color) {
    // Caps the thickness at half the shorter side: a 10 x 4 rectangle with t 3 gets 2, and the
    // side bars then have height 4 - 2 * 2 = 0.
    t = std::min({t, r.width * 0.5f, r.height * 0.5f});
    if (t <= 0) return;
    Quad(Rect{r.x, r.y, r.width, t}, color);
    Quad(Rect{r.x, r.yMax() - t, r.width, t}, color);
    Quad(Rect{r.x, r.y + t, t, r.height - 2 * t}, color);
    Quad(Rect{r.xMax() - t, r.y + t, t, r.height - 2 * t}, color);
}

void Draw2D::PushClip(const Rect& r) {
    // Stores the intersection, so the top entry alone carries all outer clips.
    clipStack_.push_back(clipStack_.empty() ? r : Rect::Intersect(clipStack_.back(), r));
}

void Draw2D::PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void Draw2D::Clear() {
    vertices_.clear();
    batches_.clear();
    clipStack_.clear();
}

int Draw2D::AddPass(Pass pass, int order) {
    auto& passes = Passes();
    const int id = nextPassId++;
    passes.push_back({id, order, std::make_shared<const Pass>(std::move(pass))});
    // Stable, so passes of equal order run in the order they were added.
    std::stable_sort(passes.begin(), passes.end(),
                     [](const PassEntry& a, const PassEntry& b) { return a.order < b.order; });
    return id;
}

void Draw2D::RemovePass(int id) {
    auto& passes = Passes();
    std::erase_if(passes, [id](const PassEntry& p) { return p.id == id; });
}

void Draw2D::RunPasses(int w, int h) {
    // A snapshot: a pass may add or remove passes. Its list keeps its storage between frames (a
    // nested run, should a pass start one, takes its own).
    static std::vector<std::shared_ptr<const Pass>> kept;
    static bool running = false;
    std::vector<std::shared_ptr<const Pass>> own;
    std::vector<std::shared_ptr<const Pass>>& snapshot = running ? own : kept;
    const bool outer = !running;
    running = true;
    snapshot.clear();
    for (const auto& p : Passes())
        snapshot.push_back(p.pass);
    for (const auto& p : snapshot)
        if (p && *p) (*p)(*this, w, h);
    snapshot.clear();
    if (outer) running = false;
}

} // namespace engine
