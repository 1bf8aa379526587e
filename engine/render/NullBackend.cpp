/*
 * Counts what a frame would draw without drawing it: BeginFrame clears the statistics, and the
 * view and overlay calls add to them until the next BeginFrame.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
class NullBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int w, int h) override {
        width_ = w;
        height_ = h;
        stats = {};
    }
    void DrawView(const FrameSetup&, const RenderList& list, const PreparedView& view,
                  const DrawWorld& quads) override {
        ++stats.cameras;
        stats.items += list.size();
        stats.drawn += view.opaque.size() + view.transparent.size();
        stats.culled += view.culled;
        stats.shadowCasters += view.casters.size();
        // Follows just the indices left after culling, so each must be valid in the list and its
        // item must have a mesh.
        for (auto* ids : {&view.opaque, &view.transparent})
            for (uint32_t i : *ids)
                stats.triangles += list.items()[i].mesh->TriangleCount();
        stats.worldQuads += quads.quads().size();
    }
    // Six vertices make one quad, so 600 vertices count as 100.
    void DrawOverlay(const Draw2D& batch) override { stats.quads2D += batch.vertices().size() / 6; }
    void EndFrame() override {}
    bool ReadPixels(ImageData&) override { return false; }
};
} // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace engine
