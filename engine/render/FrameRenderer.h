#pragma once
// Draws a frame: each camera's render list (lowest depth first), the world-space quads, then the
// UI's 2D batch over everything. Owns the back end. The active renderer is the one the scene's
// render hook draws with; headless runs use one over the null back end.
#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct CameraPass {
    FrameSetup frame;
    const RenderList* list = nullptr;
    float depth = 0;            // cameras draw in increasing depth
    bool drawWorldQuads = true; // name tags and labels
};

class FrameRenderer {
public:
    explicit FrameRenderer(std::unique_ptr<RenderBackend> backend);
    ~FrameRenderer();

    static FrameRenderer* Active();
    /// Makes `r` the active renderer (null: none). The platform loop sets it.
    static void SetActive(FrameRenderer* r);

    RenderBackend& backend() { return *backend_; }
    bool IsNull() const { return backend_->IsNull(); }

    /// Draws one frame of `width` x `height` pixels (0: the target's own size), clears the
    /// frame's Draw2D and DrawWorld batches, and presents.
    void RenderFrame(int width, int height, std::vector<CameraPass>& passes);
    /// Writes the last frame as a PNG. False with a message if the back end has no pixels.
    bool SaveScreenshot(const std::string& path, std::string* error);
    /// Saves the next frame as a PNG right before it is presented (works on a window too).
    void RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }
    /// The outcome of the last requested screenshot: empty on success.
    const std::string& lastScreenshotError() const { return screenshotError_; }

    /// When set, frames with no screenshot requested skip the back end (the scene is still
    /// gathered and the batches consumed, so what a frame computes stays the same): a
    /// screenshot run pays for drawing its one picture only.
    bool drawOnlyScreenshots = false;

    double lastCpuMilliseconds = 0; // CPU time of the last RenderFrame, GL waits included
    size_t frameCount = 0;

private:
    std::unique_ptr<RenderBackend> backend_;
    PreparedView prepared_;
    std::string pendingScreenshot_, screenshotError_;
};

} // namespace engine
