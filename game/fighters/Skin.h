#pragma once
// An alternative look of a fighter: several material sets, one of which is applied at start.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

class Skin : public engine::Behaviour {
    ENGINE_COMPONENT(Skin)
public:
    struct SkinPart {
        engine::Ref<engine::MeshRenderer> meshRenderer;               // may be empty
        engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer; // may be empty
        engine::Material* skin = nullptr;

        template <class V>
        void Fields(V& v) {
            v("meshRenderer", meshRenderer);
            v("skinnedMeshRenderer", skinnedMeshRenderer);
            v("skin", skin);
        }
    };
    struct SkinData {
        std::vector<SkinPart> skins;
        template <class V>
        void Fields(V& v) {
            v("skins", skins);
        }
    };

    std::vector<SkinData> skinDatas;

    void Start() override { RandomSkin(); }
    /// Applies one material set drawn uniformly from skinDatas (none: nothing happens).
    void RandomSkin();

    template <class V>
    void Fields(V& v) {
        v("skinDatas", skinDatas);
    }
};
