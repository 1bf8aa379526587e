#pragma once
// A renderer back end: the GL one draws, the null one only counts (headless runs and tests).
#include "engine/render/Draw2D.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderList.h"

#include <memory>
#include <string>

namespace engine {

struct RenderStats {
    size_t cameras = 0;
    size_t items = 0; // submitted mesh items
    size_t drawn = 0; // mesh items drawn after culling
    size_t culled = 0;
    size_t shadowCasters = 0;
    size_t triangles = 0;
    size_t worldQuads = 0;
    size_t particleQuads = 0;
    size_t quads2D = 0;
    size_t drawCalls = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool IsNull() const { return false; }
    /// What draws: the GL version and renderer strings ("OpenGL ES 3.2 Mesa ... llvmpipe").
    virtual std::string Device() const { return Name(); }

    /// Starts a frame on a target of the given size in pixels.
    virtual void BeginFrame(int width, int height) = 0;
    /// Draws one camera's view: the list, then the world-space quads.
    virtual void DrawView(const FrameSetup& frame, const RenderList& list, const PreparedView& view,
                          const DrawWorld& worldQuads) = 0;
    /// Draws the 2D batch over everything.
    virtual void DrawOverlay(const Draw2D& batch) = 0;
    /// Ends the frame (swaps buffers for a window).
    virtual void EndFrame() = 0;
    /// Copies the last frame's pixels (bottom row first). False if this backend has none.
    virtual bool ReadPixels(ImageData& out) = 0;

    int width() const { return width_; }
    int height() const { return height_; }
    RenderStats stats; // of the current/last frame

protected:
    int width_ = 0, height_ = 0;
};

/// The shading languages the GL back end's shaders are written for: one source per shader, with a
/// small prelude per dialect. Both dialects share what the sources use.
enum class ShaderDialect {
    Glsl330,   // OpenGL 3.3 core (desktop)
    GlslEs300, // OpenGL ES 3.0 / WebGL 2 (phones, browsers)
};
/// The text put in front of every shader source for `d` (version line, default precisions).
const char* ShaderPrelude(ShaderDialect d);
/// Compiles and links every shader program of the GL back end in the current GL context with
/// `d`'s prelude. False with the compiler's log in `error`. The back end picks the dialect from
/// its context (ES contexts get GLSL ES 3.00).
bool CompileAllShaders(ShaderDialect d, std::string* error);

/// Draws nothing; counts what would have been drawn.
std::unique_ptr<RenderBackend> CreateNullBackend();

/// OpenGL 3.3 core on an existing SDL window (passed as SDL_Window*). Null with a message in
/// `error` if no context can be created.
std::unique_ptr<RenderBackend> CreateGlWindowBackend(void* sdlWindow, bool vsync, std::string* error);

/// OpenGL 3.3 core drawing into an offscreen framebuffer of the given size, on a hidden window
/// of its own (X11 display, or SDL's offscreen driver without one). `openGlEs`: an OpenGL ES 3.0
/// context instead, with the shaders as GLSL ES 3.00 (what phones and browsers run).
std::unique_ptr<RenderBackend> CreateGlOffscreenBackend(int width, int height, std::string* error,
                                                        bool openGlEs = false);

} // namespace engine
