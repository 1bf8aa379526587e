/*
 * Dresses one part of a character from the shared configuration. RandomSkin draws an index and
 * ApplySkin fetches the list again and checks the index, so both work on the current
 * configuration.
 */
#include "game/fighters/CharacterPart.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/GameConfig.h"

ENGINE_DEFINE_COMPONENT(CharacterPart)

namespace {
const std::vector<engine::Material*>* ListFor(CharacterPart::Type type) {
    GameConfig* cfg = GameConfig::instance();
    return cfg ? &cfg->characterSkinData.ForType(type) : nullptr;
}
} // namespace

engine::SkinnedMeshRenderer* CharacterPart::skinnedMeshRenderer() const {
    return GetComponent<engine::SkinnedMeshRenderer>();
}

void CharacterPart::RandomSkin() {
    const auto* list = ListFor(type);
    if (!list || list->empty()) return;
    ApplySkin(engine::Random::Range(0, static_cast<int>(list->size())));
}

void CharacterPart::ApplySkin(int skinId) {
    const auto* list = ListFor(type);
    // Indices run from 0 to size minus one; with three materials, 2 is applied and 3 is ignored.
    if (!list || skinId < 0 || skinId >= static_cast<int>(list->size())) return;
    if (engine::SkinnedMeshRenderer* r = skinnedMeshRenderer()) r->SetMaterial((*list)[skinId]);
}
