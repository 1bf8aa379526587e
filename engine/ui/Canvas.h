#pragma once
// The root of a screen-space UI: everything below it is laid out in canvas units that are scaled
// to the screen from a reference resolution, and drawn over the 3D scene in `sortingOrder`.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

#include <cstdint>
#include <vector>

namespace engine::ui {

class Graphic;

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    /// Overlay: drawn over the scene in screen pixels. World: a flat panel in the scene, one canvas
    /// unit per local unit of its object (scale the object to size it), facing its local -Z side.
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f; ///< 0 fits the width, 1 the height
    int sortingOrder = 0;
    /// Drawn over the immediate-mode labels (GUI) too, as a system overlay over the whole game view
    /// is (the test ad network's cards and banners); other overlays go under those labels.
    bool overImmediateLabels = false;

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("sortingOrder", sortingOrder);
    }

    bool worldSpace() const { return renderMode == RenderMode::WorldSpace; }
    /// Canvas units to pixels. A world canvas is laid out at its raster scale (1 unless the
    /// renderer set one), so its text is rasterised at the size it shows on screen.
    float ScaleFactor() const;
    /// World canvases: the pixels per canvas unit the canvas is laid out at (set while drawing).
    void SetRasterScale(float s) { rasterScale_ = s > 0 ? s : 1.f; }
    float rasterScale() const { return rasterScale_; }
    /// The canvas's own rectangle in canvas units: the screen (lower-left at the origin), or for a
    /// world canvas its RectTransform's size around its pivot at the object's origin.
    Rect RootRect() const;

    /// Size of the screen the UI is drawn on, pixels: the application's screen size.
    static void SetScreenSize(Vec2 pixels);
    static Vec2 ScreenSize();

    /// The graphics this canvas draws, in drawing order (a canvas nested inside draws its own).
    std::vector<Graphic*> Graphics() const;
    /// The same into a caller's list (no allocation once it has grown).
    void Graphics(std::vector<Graphic*>& out) const;

    /// One entry of HitOrder: an object (graphic null; `end` is the index just after its subtree's
    /// entries) or one of its graphics.
    struct Held {
        const Object* object;
        Graphic* graphic;
        uint32_t end;
    };
    /// The graphics the canvas holds, inactive objects and disabled graphics included, in the order
    /// a hit looks for them: the reverse of drawing order. An object's entry comes first, then its
    /// children's subtrees from the last child, then its own graphics from the last component;
    /// objects with no graphic at or below them are left out. Kept between calls until a graphic
    /// or canvas is made or destroyed, an object below the canvas (or coming below it) changes
    /// parent or a canvas nested in this one is being destroyed, so that a pointer's hit test
    /// each frame does not walk the hierarchy.
    const std::vector<Held>& HitOrder() const;

    /// Enabled canvases of the current world, lowest sorting order first (then in enable order).
    static std::vector<Canvas*> Active();

    Canvas();
    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CollectHeld(const Object& o) const;
    bool MovedSinceHeld() const;

    float rasterScale_ = 1;
    // HitOrder and what it was collected at: the change counts, and the nested canvases whose
    // subtrees it leaves out.
    mutable std::vector<Held> held_;
    mutable std::vector<const Canvas*> nested_;
    mutable uint64_t heldGraphicChanges_ = ~0ull, heldHierarchyChanges_ = ~0ull;
    // The overlay scale and root size for the inputs they were last worked out from: every element
    // placed on the canvas asks for them, and they change only with the screen or these settings.
    void FitScreen(Vec2 screen) const;
    mutable Vec2 scaleScreen_{0, 0}, scaleReference_{0, 0}, rootSize_{0, 0};
    mutable float scaleMatch_ = 0, scale_ = 1;
    mutable bool scaleKnown_ = false;
};

} // namespace engine::ui
