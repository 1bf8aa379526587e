#pragma once
// Flashes a fighter's colours towards white for a moment (a landed hit). Each dressed part draws
// with a flash copy of its material while the flash runs and gets its own material back after.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine
class RigPartRenderer;

class FighterFlash : public engine::Behaviour {
    ENGINE_COMPONENT(FighterFlash)
public:
    float seconds = 0.22f;                       ///< length of one flash (game time)
    engine::Color flashColor{1.f, 0.96f, 0.88f}; ///< what the colours flash towards
    float strength = 0.85f;                      ///< how far, at the flash's start

    /// Flashes the fighter whose root object is `root` (adds the component on first use).
    static void Flash(engine::Object& root);
    /// Adds the component to a fighter that is dressed and makes the flash copies of its parts'
    /// materials (the crown's too), so that a hit in the match allocates nothing.
    static void Prepare(engine::Object& root);
    /// Starts (or restarts) the flash.
    void Begin();
    bool flashing() const { return left_ > 0; }

    void Update() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("seconds", seconds);
        v("strength", strength);
    }

private:
    void Apply(float k);
    void Restore();
    void CollectRenderers(bool withCrown);
    engine::Material* FlashOf(engine::Renderer* r, engine::Material* own);
    struct Part {
        engine::Ref<engine::Renderer> renderer;
        engine::Material* own = nullptr;   // the part's material when the flash began
        engine::Material* flash = nullptr; // the copy drawn during the flash
    };
    struct Copy { // a flash copy, kept for the next flashes of the same part and material
        engine::Ref<engine::Renderer> renderer;
        engine::Material* of = nullptr;
        engine::Material* flash = nullptr;
    };
    std::vector<Part> parts_;
    std::vector<Copy> copies_;
    std::vector<RigPartRenderer*> renderers_; // scratch for collecting the parts
    float left_ = 0;
};
