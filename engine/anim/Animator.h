#pragma once
// The animator on a character's top object: plays a controller asset on the bones below it.
// Once per frame (after Update, before LateUpdate) an enabled animator advances its state machine,
// writes the blended local rotations (and positions of the bones that clips move) to the bones'
// transforms, then hands the clip events it crossed to the receivers on its own object.
// A disabled animator writes nothing; when it is enabled again it starts over in the default state
// and keeps its parameter values.
#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

    /// Controller file, relative to the assets folder (or an absolute path).
    std::string controller;
    /// Normal: game time, frozen while the time scale is 0. UnscaledTime: real frame time.
    UpdateMode updateMode = UpdateMode::Normal;
    /// The rest pose the clips are composed on, one entry per controller bone. Recorded from the
    /// bones on first use and copied with the object, so a copy of an animated character keeps the
    /// original's rest pose.
    std::vector<Vec3> bindPositions;
    std::vector<Quat> bindRotations;

    template <class V>
    void Fields(V& v) {
        v("controller", controller);
        v("updateMode", updateMode);
        v("bindPositions", bindPositions);
        v("bindRotations", bindRotations);
    }

    // Parameters by name or by index. Unknown names and ids and type mismatches are ignored (see
    // AnimatorPlayback). An index comes from ParameterId and belongs to the controller it was
    // looked up in (see loadedController()): code that sets parameters every frame looks the
    // names up once per controller. Setting by index never loads a controller.
    int ParameterId(std::string_view name);
    void SetBool(int id, bool value);
    void SetInteger(int id, int value);
    void SetFloat(int id, float value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name);
    int GetInteger(std::string_view name);
    float GetFloat(std::string_view name);

    /// The running state machine; null when the controller is missing or failed to load.
    AnimatorPlayback* playback();
    /// The controller asset playing now, without looking at `controller` for a change (that
    /// happens on the next evaluation or lookup by name); null before the first load.
    const AnimatorController* loadedController() const {
        return playback_ ? &playback_->controller() : nullptr;
    }
    /// Name of the current state ("" without a controller).
    std::string currentStateName();

    /// One evaluation step of `dt` seconds: state machine, pose, events. The frame loop calls it for
    /// every enabled animator; tools and benchmarks may call it directly.
    void Evaluate(float dt);
    /// The frame's animation pass: every enabled animator of `world`, each with the frame time of
    /// its update mode, in the order they were enabled. The frame loop runs it after Update.
    static void EvaluateAll(World& world);
    /// Forgets the bone bindings; the next evaluation looks the bones up again.
    void Rebind() { bound_ = false; }
    /// Number of controller bones found below this object at the last binding.
    int boundBones() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Bind();
    void Dispatch(std::span<const AnimationEvent* const> events);

    std::unique_ptr<AnimatorPlayback> playback_;
    // The `controller` value playback_ (or the failed load) was made from (null: ""), kept once
    // for every animator that asks for it, so comparing with it every frame reads no copy of its own.
    const std::string* requested_ = nullptr;
    bool loadFailed_ = false;
    bool bound_ = false;
    bool everEnabled_ = false;
    std::vector<Ref<Transform>> bones_;
    // bones_ as raw pointers (null for a bone that is gone), checked again only when some lifetime
    // has ended since LifetimesEnded() read liveAt_: looking every handle up every frame costs a
    // cache miss per bone.
    std::vector<Transform*> liveBones_;
    uint64_t liveAt_ = ~uint64_t{0};
    std::vector<unsigned char> movesPosition_; // per bone: whether some clip moves its position
    std::vector<BonePose> bind_;
    int slot_ = -1;
    friend class AnimatorSystem;
};

} // namespace engine
