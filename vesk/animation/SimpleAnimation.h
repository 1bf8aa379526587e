#pragma once
// Flip-book animations: a list of sprites shown one after the other at `frameRate` frames per
// second of real time (the game's time scale does not slow them), forwards or backwards, once or
// in a loop, with a completion and a restart callback. The variants put the current frame on a UI
// image, on a sprite renderer, or as the texture of a trail renderer's material.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
class TrailRenderer;
class Material;
namespace ui {
class Image;
}
} // namespace engine

namespace Vesk {

class SimpleAnimation : public engine::Behaviour {
public:
    int frameRate = 12;
    bool playOnEnable = true;
    bool Loop = false;
    bool Reverse = false;
    std::function<void()> onCompleteCallback;
    std::function<void()> onRestartCallback;
    bool isPlaying = false;
    int currentFrame = 0;
    float lastFrame = 0; ///< real time of the last frame change
    std::vector<engine::Sprite*> Frames;

    /// Shows Frames[currentFrame].
    virtual void OnFrameChange() = 0;

    void Play() { isPlaying = true; }
    void Pause() { isPlaying = false; }
    void Stop();
    void Restart();
    /// currentFrame := the first frame, or the last when Reverse. The shown sprite stays.
    void ResetFrame();
    void MoveNext();
    void OnComplete(std::function<void()> callback) { onCompleteCallback = std::move(callback); }
    void OnRestart(std::function<void()> callback) { onRestartCallback = std::move(callback); }
    /// The per-frame step: one frame further when 1 / frameRate seconds of real time have passed.
    void OnPlayMode();

    void OnEnable() override;
    void Update() override { OnPlayMode(); }

    template <class V>
    void AnimationFields(V& v) {
        v("frameRate", frameRate);
        v("playOnEnable", playOnEnable);
        v("Loop", Loop);
        v("Reverse", Reverse);
        v("Frames", Frames);
    }

protected:
    /// The current frame, or null when there is none.
    engine::Sprite* CurrentSprite() const;
};

class ImageAnimation : public SimpleAnimation {
    ENGINE_COMPONENT(ImageAnimation)
public:
    void OnFrameChange() override;
    engine::ui::Image* image();
    template <class V>
    void Fields(V& v) {
        AnimationFields(v);
    }

private:
    engine::Ref<engine::ui::Image> Image;
};

class SpriteAnimation : public SimpleAnimation {
    ENGINE_COMPONENT(SpriteAnimation)
public:
    void OnFrameChange() override;
    engine::SpriteRenderer* spriteRenderer();
    template <class V>
    void Fields(V& v) {
        AnimationFields(v);
    }

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
};

class TrailAnimation : public SimpleAnimation {
    ENGINE_COMPONENT(TrailAnimation)
public:
    void OnFrameChange() override;
    engine::TrailRenderer* lineRenderer();
    template <class V>
    void Fields(V& v) {
        AnimationFields(v);
    }

private:
    engine::Ref<engine::TrailRenderer> lineRenderer_;
    engine::Material* Material = nullptr; ///< the trail's own material, made on first use
};

} // namespace Vesk
