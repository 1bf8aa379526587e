#pragma once
// One dressed part of a character (hat, shirt, trousers, gloves, overall or skin): picks its
// material from the configuration's list of the same kind.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

namespace engine {
class SkinnedMeshRenderer;
}

class CharacterPart : public engine::Behaviour {
    ENGINE_COMPONENT(CharacterPart)
public:
    enum class Type { Hat = 0, Shirt = 1, Pant = 2, Gloves = 3, Overall = 4, Skin = 5 };

    Type type = Type::Shirt;

    /// The renderer on this part's own object (looked up on every use).
    engine::SkinnedMeshRenderer* skinnedMeshRenderer() const;

    /// A material drawn uniformly from the configuration's list for `type`. Nothing changes when
    /// the configuration or the list is missing or empty.
    void RandomSkin();
    /// The material at `skinId` of that list; an index outside the list changes nothing.
    void ApplySkin(int skinId);

    template <class V>
    void Fields(V& v) {
        v("type", type);
    }
};
