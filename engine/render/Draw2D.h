#pragma once
// Immediate 2D drawing in screen pixels for the UI: coloured and textured quads, batched in the
// order they are issued and drawn over the 3D scene at the end of the frame, with an optional
// clip rectangle. Coordinates: pixels, origin at the lower-left corner of the screen, y up
// (the same convention as screen points of Camera and Input).
//
// Usage: during a frame, anything may call Draw2D::Frame().Quad(...); the renderer draws what
// was issued after the 3D pass and then clears it. What is left over when the World's next
// frame starts (nothing drew it, as in a headless run) is dropped. Overlay callbacks registered with
// Draw2D::AddPass run right before the flush (the UI canvases register one).
#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct Vertex2D {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

/// A run of quads sharing one texture and one clip rectangle.
struct Batch2D {
    TexturePtr texture; // never null (white for plain colour)
    bool clipped = false;
    Rect clip; // in pixels, valid when clipped
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0; // multiple of 6 (two triangles per quad)
};

class Draw2D {
public:
    /// The batch of the current frame.
    static Draw2D& Frame();

    /// Plain colour rectangle.
    void Quad(const Rect& r, const Color& color);
    /// Textured rectangle; `uv` picks the part of the texture (0..1, v up), `tint` multiplies it.
    void Image(const Rect& r, const TexturePtr& texture, const Rect& uv = {0, 0, 1, 1},
               const Color& tint = Color::White());
    /// General quad: corners counter-clockwise from the lower left, with their UVs (rotated UI).
    void Quad(const Vec2 corners[4], const Vec2 uvs[4], const TexturePtr& texture, const Color& tint);
    /// Rectangle outline of the given thickness in pixels, drawn inside `r`.
    void Border(const Rect& r, float thickness, const Color& color);

    /// Clip everything issued until the matching PopClip to `r` (intersected with any outer clip).
    void PushClip(const Rect& r);
    void PopClip();

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<Batch2D>& batches() const { return batches_; }
    bool Empty() const { return vertices_.empty(); }
    void Clear();

    /// Overlay passes, run by the renderer each frame (in the order added) before drawing the
    /// batch; each receives the screen size in pixels. Returns an id for RemovePass.
    using Pass = std::function<void(Draw2D&, int screenWidth, int screenHeight)>;
    static int AddPass(Pass pass, int order = 0);
    static void RemovePass(int id);
    /// Runs the registered passes against this batch (called by the renderer).
    void RunPasses(int screenWidth, int screenHeight);

private:
    Batch2D& BatchFor(const TexturePtr& texture);
    std::vector<Vertex2D> vertices_;
    std::vector<Batch2D> batches_;
    std::vector<Rect> clipStack_;
};

} // namespace engine
