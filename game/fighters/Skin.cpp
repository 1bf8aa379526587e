/*
 * At start, draws one material set at random and puts its materials on the renderers its parts
 * name.
 */
#include "game/fighters/Skin.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(Skin)

void Skin::RandomSkin() {
    // The draw below needs at least one set to index.
    if (skinDatas.empty()) return;
    const SkinData& set = skinDatas[engine::Random::Range(0, static_cast<int>(skinDatas.size()))];
    for (const SkinPart& part : set.skins) {
        if (part.meshRenderer) part.meshRenderer->SetMaterial(part.skin);
        if (part.skinnedMeshRenderer) part.skinnedMeshRenderer->SetMaterial(part.skin);
    }
}
