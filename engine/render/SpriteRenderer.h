#pragma once
// Draws a sprite as a flat, two-sided, alpha-blended quad in the object's XY plane, sized by the
// sprite's pixels per unit, tinted by `color`. The material's fill parameter (if it names one)
// cuts the sprite off beyond that fraction of its width (health bars).
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class SpriteRenderer : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    Sprite* sprite = nullptr;
    Color color = Color::White();
    bool flipX = false, flipY = false;

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("sortingOrder", sortingOrder);
        v("material", sharedMaterial);
    }

    void Collect(RenderList& list, const CameraView* view) override;

private:
    std::unique_ptr<Material> draw_;
};

} // namespace engine
