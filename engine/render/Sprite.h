#pragma once
// A sprite: a rectangle of a texture, with the size it has in the world. Sprites are assets
// (loaded by name from assets/textures/<name>.png, or made in code and added with Assets::Add).
#include "engine/core/Asset.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

struct Sprite : public Asset {
    TexturePtr texture;
    Rect uv{0, 0, 1, 1};       // the part of the texture, in 0..1 texture coordinates
    float pixelsPerUnit = 100; // texture pixels per world unit (for SpriteRenderer)
    Vec2 pivot{0.5f, 0.5f};    // the sprite's origin, as a fraction of its size

    /// Size of the sprite's rectangle in texture pixels.
    Vec2 PixelSize() const {
        if (!texture) return {0, 0};
        return {uv.width * float(texture->width()), uv.height * float(texture->height())};
    }
    static std::unique_ptr<Sprite> FromTexture(TexturePtr tex, float pixelsPerUnit = 100) {
        auto s = std::make_unique<Sprite>();
        if (tex) s->name = tex->name;
        s->texture = std::move(tex);
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }
};
/// Shared ownership for sprites made in code (UI images); scene fields use Sprite* assets.
using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
