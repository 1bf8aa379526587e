/*
 * Runs one frame from start to present: it orders the camera passes, prepares and draws each, lets
 * the overlay passes fill the 2D batch, draws that, saves a requested screenshot and empties both
 * frame batches. The back end is owned and falls back to the null one; the active renderer is a
 * plain pointer that the destructor resets.
 */
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
FrameRenderer* active = nullptr;
}

FrameRenderer::FrameRenderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = CreateNullBackend();
}

FrameRenderer::~FrameRenderer() {
    if (active == this) active = nullptr;
}

FrameRenderer* FrameRenderer::Active() {
    return active;
}
void FrameRenderer::SetActive(FrameRenderer* r) {
    active = r;
}

void FrameRenderer::RenderFrame(int width, int height, std::vector<CameraPass>& passes) {
    const auto t0 = std::chrono::steady_clock::now();
    // Overlay passes still run here, with the requested size or else the back end's, and both
    // batches are emptied so nothing carries into the next frame.
    if (drawOnlyScreenshots && pendingScreenshot_.empty()) {
        Draw2D& batch = Draw2D::Frame();
        batch.RunPasses(width > 0 ? width : backend_->width(), height > 0 ? height : backend_->height());
        batch.Clear();
        DrawWorld::Frame().Clear();
        ++frameCount;
        return;
    }
    backend_->BeginFrame(width, height);
    const int w = backend_->width(), h = backend_->height();
    // By depth, stable (an insertion sort: a frame has a camera or two, and it needs no buffer).
    for (std::size_t i = 1; i < passes.size(); ++i)
        for (std::size_t j = i; j > 0 && passes[j].depth < passes[j - 1].depth; --j)
            std::swap(passes[j], passes[j - 1]);
    static const RenderList empty;
    for (CameraPass& p : passes) {
        // Set before Prepare and DrawView, since the camera's aspect ratio comes from these two
        // numbers.
        p.frame.camera.pixelWidth = w;
        p.frame.camera.pixelHeight = h;
        const RenderList& list = p.list ? *p.list : empty;
        list.Prepare(p.frame, prepared_);
        static const DrawWorld none;
        backend_->DrawView(p.frame, list, prepared_, p.drawWorldQuads ? DrawWorld::Frame() : none);
    }
    Draw2D& batch = Draw2D::Frame();
    batch.RunPasses(w, h);
    backend_->DrawOverlay(batch);
    if (!pendingScreenshot_.empty()) {
        screenshotError_.clear();
        // Has to come before EndFrame, because a window's back buffer is undefined once it has
        // been swapped.
        SaveScreenshot(pendingScreenshot_, &screenshotError_);
        pendingScreenshot_.clear();
    }
    backend_->EndFrame();
    batch.Clear();
    DrawWorld::Frame().Clear();
    ++frameCount;
    lastCpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool FrameRenderer::SaveScreenshot(const std::string& path, std::string* error) {
    ImageData img;
    if (!backend_->ReadPixels(img)) {
        if (error)
            *error = path + ": the " + std::string(backend_->Name()) + " renderer has no pixels to save";
        return false;
    }
    return WritePngFile(path, img, error);
}

} // namespace engine
