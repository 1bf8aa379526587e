#include "engine/render/DrawWorld.h"

namespace engine {

DrawWorld& DrawWorld::Frame() {
    static DrawWorld frame;
    return frame;
}

void DrawWorld::Quad(const Mat4& world, const Rect& local, const TexturePtr& texture, const Rect& uv,
                     const Color& tint, bool depthTest) {
    if (tint.a <= 0 || local.Empty()) return;
    quads_.push_back({world, local, texture ? texture : Texture::White(), uv, tint, depthTest});
}

} // namespace engine
