#pragma once
// World-space textured quads for name tags, flags and other camera-facing labels. Issued during
// the frame like Draw2D, drawn after the opaque scene with depth test (no depth write), sorted
// from far to near, unlit, alpha-blended, then cleared.
#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {

struct WorldQuad {
    Mat4 world{1.f}; // places the quad's local XY plane in the world
    Rect local;      // the quad's rectangle in that plane (world units)
    TexturePtr texture;
    Rect uv{0, 0, 1, 1};
    Color tint = Color::White();
    bool depthTest = true; // false: always on top of the scene
};

class DrawWorld {
public:
    static DrawWorld& Frame();
    /// A quad in the local XY plane of `world`; the face visible from the local -Z side reads
    /// left-to-right along +X (like a UI canvas whose forward points away from the viewer).
    void Quad(const Mat4& world, const Rect& local, const TexturePtr& texture, const Rect& uv = {0, 0, 1, 1},
              const Color& tint = Color::White(), bool depthTest = true);
    const std::vector<WorldQuad>& quads() const { return quads_; }
    void Clear() { quads_.clear(); }

private:
    std::vector<WorldQuad> quads_;
};

} // namespace engine
