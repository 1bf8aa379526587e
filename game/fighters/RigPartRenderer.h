#pragma once
// The skin of one body part of a character: one material over several primitive pieces, each
// riding on a bone of the rig, so that a shirt covering the torso and both upper arms is dressed
// by a single material assignment. It is a skinned mesh renderer whose "skinning" is rigid.
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

class RigPartRenderer : public engine::SkinnedMeshRenderer {
    ENGINE_COMPONENT(RigPartRenderer)
public:
    enum class Primitive { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3 };

    struct Piece {
        engine::Ref<engine::Transform> bone; // the piece follows this transform (null: this object)
        Primitive primitive = Primitive::Box;
        engine::Vec3 offset{0};            // in the bone's space
        engine::Quat rotation{1, 0, 0, 0}; // in the bone's space
        engine::Vec3 size{1};              // full size (capsule and cylinder: diameter, height, diameter)

        template <class V>
        void Fields(V& v) {
            v("bone", bone);
            v("primitive", primitive);
            v("offset", offset);
            v("rotation", rotation);
            v("size", size);
        }
    };

    std::vector<Piece> pieces;

    void Collect(engine::RenderList& list, const engine::CameraView* view) override;
    /// World matrix of piece i.
    engine::Mat4 PieceMatrix(size_t i) const;

    template <class V>
    void Fields(V& v) {
        engine::SkinnedMeshRenderer::Fields(v);
        v("pieces", pieces);
    }
};
