#include "engine/render/SpriteRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

ENGINE_DEFINE_COMPONENT(SpriteRenderer)

void SpriteRenderer::Collect(RenderList& list, const CameraView*) {
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return;
    const Vec2 size = sprite->PixelSize() / sprite->pixelsPerUnit;
    if (size.x <= 0 || size.y <= 0) return;
    // The drawn material: the renderer's material (or a plain sprite one) with the sprite's
    // texture rectangle and the tint.
    if (!draw_) draw_ = std::make_unique<Material>(Shading::Sprite);
    if (sharedMaterial) {
        *draw_ = *sharedMaterial;
        if (!draw_->IsTransparent()) draw_->shading = Shading::Sprite;
    } else {
        *draw_ = Material(Shading::Sprite);
    }
    const Color base = draw_->color;
    draw_->color = Color(base.r * color.r, base.g * color.g, base.b * color.b, base.a * color.a);
    if (draw_->color.a <= 0) return;
    draw_->mainTexture = sprite->texture;
    draw_->mainTextureScale = {sprite->uv.width, sprite->uv.height};
    draw_->mainTextureOffset = {sprite->uv.x, sprite->uv.y};
    // The unit quad is centred; move it so the pivot sits at the object's origin.
    const Vec2 offset = (Vec2(0.5f) - sprite->pivot) * size;
    Mat4 local = glm::translate(Mat4(1.f), Vec3(offset, 0));
    local = glm::scale(local, Vec3(size.x * (flipX ? -1.f : 1.f), size.y * (flipY ? -1.f : 1.f), 1.f));
    DrawItem it;
    it.mesh = Mesh::SharedQuad().get();
    it.material = draw_.get();
    it.world = transform().localToWorldMatrix() * local;
    it.castShadows = false;
    it.receiveShadows = false;
    it.twoSided = true;
    it.sortingOrder = sortingOrder;
    list.Add(it);
}

} // namespace engine
