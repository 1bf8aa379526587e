/*
 * Steps a frame index through a sprite list and hands the result to a subclass for display. Each
 * Update runs OnPlayMode, which calls MoveNext once the interval has passed; MoveNext picks the
 * index, reports completion and then calls OnFrameChange. The subclasses differ only in where they
 * put CurrentSprite, and they look up their target component on first use.
 */
#include "vesk/animation/SimpleAnimation.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(ImageAnimation)
ENGINE_DEFINE_COMPONENT(SpriteAnimation)
ENGINE_DEFINE_COMPONENT(TrailAnimation)

namespace {
float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}
} // namespace

void SimpleAnimation::Stop() {
    isPlaying = false;
    ResetFrame();
}

void SimpleAnimation::ResetFrame() {
    // An empty list in reverse gives -1, which CurrentSprite turns into null.
    currentFrame = Reverse ? static_cast<int>(Frames.size()) - 1 : 0;
}

void SimpleAnimation::Restart() {
    ResetFrame();
    if (onRestartCallback) onRestartCallback();
    isPlaying = true;
}

void SimpleAnimation::OnEnable() {
    isPlaying = playOnEnable;
    // Counting from now gives the first frame a full interval before the first step.
    lastFrame = Now();
    ResetFrame();
}

void SimpleAnimation::OnPlayMode() {
    if (!isPlaying) return;
    const float now = Now();
    // A frame rate of 0 makes the interval infinite: the animation never steps.
    if (now - 1.f / static_cast<float>(frameRate) >= lastFrame) {
        // Taking the current time, not lastFrame plus the interval, means a long stall advances
        // one frame instead of catching up in a burst.
        lastFrame = now;
        MoveNext();
    }
}

void SimpleAnimation::MoveNext() {
    const int count = static_cast<int>(Frames.size());
    const int last = count - 1;
    if (!Reverse)
        currentFrame = currentFrame + 1 < count ? currentFrame + 1 : 0;
    else
        currentFrame = currentFrame - 1 >= 0 ? currentFrame - 1 : last;
    // Both ends count, whatever the direction. With four frames and no Loop, forward play stops at
    // 3 and reverse play at 0; with Loop, the wrap calls back too.
    if (currentFrame == 0 || currentFrame == last) {
        if (onCompleteCallback) onCompleteCallback();
        if (!Loop) isPlaying = false;
    }
    // Runs after the callback, so a callback that changes currentFrame decides which sprite is
    // shown.
    OnFrameChange();
}

engine::Sprite* SimpleAnimation::CurrentSprite() const {
    return currentFrame >= 0 && size_t(currentFrame) < Frames.size() ? Frames[size_t(currentFrame)] : nullptr;
}

engine::ui::Image* ImageAnimation::image() {
    // A failed lookup is not remembered, so a component added later is still found.
    if (!Image) Image = GetComponent<engine::ui::Image>();
    return Image.get();
}

void ImageAnimation::OnFrameChange() {
    if (engine::ui::Image* i = image()) i->sprite = CurrentSprite();
}

engine::SpriteRenderer* SpriteAnimation::spriteRenderer() {
    if (!spriteRenderer_) spriteRenderer_ = GetComponent<engine::SpriteRenderer>();
    return spriteRenderer_.get();
}

void SpriteAnimation::OnFrameChange() {
    if (engine::SpriteRenderer* r = spriteRenderer()) r->sprite = CurrentSprite();
}

engine::TrailRenderer* TrailAnimation::lineRenderer() {
    if (!lineRenderer_) lineRenderer_ = GetComponent<engine::TrailRenderer>();
    return lineRenderer_.get();
}

void TrailAnimation::OnFrameChange() {
    engine::TrailRenderer* r = lineRenderer();
    if (!r) return;
    if (!Material) Material = r->material();
    engine::Sprite* s = CurrentSprite();
    // A missing sprite clears the texture, so no earlier frame lingers.
    if (Material) Material->mainTexture = s ? s->texture : nullptr;
}

} // namespace Vesk
