#pragma once
// Connects the scene to the renderer: keeps the enabled cameras, lights and renderers of a World,
// gathers them into render lists in the World's render hook (after LateUpdate) and draws the
// frame with the active FrameRenderer at the end of the frame (after OnGUI, so immediate UI
// drawn there is included). Without an active FrameRenderer it only discards the frame's 2D
// and world-quad batches.
#include "engine/core/World.h"
#include "engine/render/FrameRenderer.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
class Sky;

class RenderSystem : public WorldModule {
public:
    /// The current World's render system, hooked into its frame loop on first use.
    static RenderSystem& Get();

    void Add(Camera* c) { Insert(cameras_, c); }
    void Remove(Camera* c) { Erase(cameras_, c); }
    void Add(Light* l) { Insert(lights_, l); }
    void Remove(Light* l) { Erase(lights_, l); }
    void Add(Sky* s) { Insert(skies_, s); }
    void Remove(Sky* s) { Erase(skies_, s); }
    void Add(Renderer* r) { Insert(renderers_, r); }
    void Remove(Renderer* r) { Erase(renderers_, r); }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    /// Gathers this frame's render lists (the render hook).
    void Collect();
    /// Draws what Collect gathered (the end-of-frame hook).
    void Draw();

    double lastCollectMilliseconds = 0;
    /// Called with the frame's camera passes right before they are drawn; lets a benchmark
    /// draw something else in their place (the GL floor). Empty in the game.
    std::function<void(std::vector<CameraPass>&)> passFilter;
    const RenderList& list() const { return list_; }

private:
    template <class T>
    static void Insert(std::vector<T*>& v, T* p) {
        for (T* q : v)
            if (q == p) return;
        v.push_back(p);
    }
    template <class T>
    static void Erase(std::vector<T*>& v, T* p) {
        std::erase(v, p);
    }
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Sky*> skies_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> collecting_; // the copy Collect walks
    RenderList list_;
    std::vector<CameraPass> passes_;
    bool hooked_ = false;
    bool collected_ = false;
};

/// Registers the render components by name and the loaders of materials
/// (assets/materials/<name>.json), meshes (primitives, assets/meshes/<name>.json) and sprites
/// (assets/textures/<name>.png). Safe to call more than once.
void RegisterRenderComponents();

} // namespace engine
