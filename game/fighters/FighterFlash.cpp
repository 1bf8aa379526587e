/*
 * Blends the materials of a fighter's parts towards a flash colour and back. Begin records each
 * part with its own material and its copy, Update fades the copies, and Restore hands the
 * originals back. The remaining time, left_, doubles as the running flag. Copies are cached per
 * renderer and material, so Prepare can make them ahead of the first hit.
 */
#include "game/fighters/FighterFlash.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "game/fighters/Character.h"
#include "game/fighters/RigPartRenderer.h"

ENGINE_DEFINE_COMPONENT(FighterFlash)

void FighterFlash::Flash(engine::Object& root) {
    FighterFlash* f = root.GetComponent<FighterFlash>();
    if (!f) f = root.AddComponent<FighterFlash>();
    f->Begin();
}

void FighterFlash::Prepare(engine::Object& root) {
    FighterFlash* f = root.GetComponent<FighterFlash>();
    if (!f) f = root.AddComponent<FighterFlash>();
    f->CollectRenderers(true);
    // Room for the parts is set aside now, so Begin need not grow the list.
    f->parts_.reserve(f->renderers_.size());
    for (RigPartRenderer* r : f->renderers_)
        if (r->sharedMaterial) f->FlashOf(r, r->sharedMaterial);
}

void FighterFlash::CollectRenderers(bool withCrown) {
    renderers_.clear();
    object().AppendComponentsInChildren<RigPartRenderer>(renderers_);
    Character* c = object().GetComponentInChildren<Character>(true);
    // A knocked-down fighter's hips fly on their own, with what rides on them (the hat).
    if (c && !c->rigidbodies().empty() && c->rigidbodies().front())
        if (engine::Object& hips = c->rigidbodies().front()->object(); !hips.parent())
            hips.AppendComponentsInChildren<RigPartRenderer>(renderers_);
    // The crown is shown on the match's leader only, so it may be hidden now and worn later.
    if (engine::Object* crown = c ? c->crown.get() : nullptr; withCrown && crown)
        crown->AppendComponentsInChildren<RigPartRenderer>(renderers_, true);
}

engine::Material* FighterFlash::FlashOf(engine::Renderer* r, engine::Material* own) {
    // Both must match: a part given another material needs a new copy. A renderer listed twice
    // gets the same copy.
    for (const Copy& k : copies_)
        if (k.renderer.get() == r && k.of == own) return k.flash;
    std::erase_if(copies_, [](const Copy& k) { return !k.renderer; });
    copies_.push_back({engine::Ref<engine::Renderer>(r), own, own->Instantiate()});
    return copies_.back().flash;
}

void FighterFlash::Begin() {
    // During a running flash the parts already draw their copies; collecting again would record
    // those as the originals. A restart therefore only resets the time and strength.
    if (left_ <= 0) {
        // The parts as they are now: the character may have been swapped or re-dressed since.
        parts_.clear();
        CollectRenderers(false);
        for (RigPartRenderer* r : renderers_) {
            Part p;
            p.renderer = r;
            p.own = r->sharedMaterial;
            if (p.own) p.flash = FlashOf(r, p.own);
            parts_.push_back(p);
        }
    }
    left_ = seconds;
    Apply(strength);
}

void FighterFlash::Apply(float k) {
    for (Part& p : parts_) {
        engine::Renderer* r = p.renderer.get();
        if (!r || !p.own || !p.flash) continue;
        const engine::Color& c = p.own->color;
        // With k at 0.85, a red of 0.2 moves to 0.2 + 0.8 * 0.85 = 0.88. Blending starts from the
        // original colour, so calls don't add up; alpha is kept.
        p.flash->color = engine::Color(c.r + (flashColor.r - c.r) * k, c.g + (flashColor.g - c.g) * k,
                                       c.b + (flashColor.b - c.b) * k, c.a);
        r->sharedMaterial = p.flash;
    }
}

// A part that no longer draws its flash copy keeps the material it has.
void FighterFlash::Restore() {
    for (Part& p : parts_)
        if (engine::Renderer* r = p.renderer.get())
            if (r->sharedMaterial == p.flash) r->sharedMaterial = p.own;
}

void FighterFlash::Update() {
    if (left_ <= 0) return;
    left_ -= engine::Time::deltaTime();
    if (left_ <= 0) {
        left_ = 0;
        Restore();
        return;
    }
    // Squaring makes the fade quick at first: halfway through, t is 0.5 and the strength 0.85 *
    // 0.25, about 0.21.
    const float t = std::clamp(left_ / std::max(seconds, 1e-3f), 0.f, 1.f);
    Apply(strength * t * t);
}

// Ends a running flash at once, so a fighter put away mid-flash doesn't keep the flash materials.
void FighterFlash::OnDisable() {
    if (left_ > 0) {
        left_ = 0;
        Restore();
    }
}
