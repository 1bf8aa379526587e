#pragma once
// The match camera: follows its target (the player's hips) with a fixed offset and a soft lag in
// the late per-frame pass, and plays the victory shot (the winner turns round, the view narrows).
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "vesk/core/Singleton.h"

class CameraController : public Vesk::Singleton<CameraController> {
    ENGINE_COMPONENT(CameraController)
public:
    /// Camera position minus target position, measured when the target is registered.
    engine::Vec3 offset{0.f};
    /// Fraction of the remaining distance covered per frame.
    static constexpr float dampen = 0.1f;

    engine::Transform* target() const { return target_.get(); }
    /// Follows `target` (null: the camera stays where it is).
    void RegisterTarget(engine::Transform* target);
    /// Starts the victory shot.
    void Victory();
    /// A short shake of `amplitude` metres that dies away over `seconds` (a stronger one wins).
    void Shake(float amplitude, float seconds);
    /// The target is falling off the arena (true) or stands again (false): the camera follows it
    /// down closely, but no further than `fallFollowDepth` below where the fall began.
    void SetTargetFalling(bool falling);
    bool targetFalling() const { return falling_; }
    static constexpr float fallFollowDepth = 3.f;
    /// How far the shake moves the camera this frame.
    engine::Vec3 shakeOffset() const { return shakeApplied_; }

    void Start() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("offset", offset);
    }

private:
    engine::Routine IZoomPlayer();
    engine::Ref<engine::Transform> target_;
    float shakeAmplitude_ = 0, shakeSeconds_ = 0, shakeLeft_ = 0, shakePhase_ = 0;
    engine::Vec3 shakeApplied_{0.f};
    bool falling_ = false;
    float fallFloor_ = 0; // the lowest height the camera follows a fall to
};
