#pragma once
// The running state of one animator over a shared controller asset: parameter values, the current
// state and a cross-fade in progress, clip events as playback crosses them, and the blended pose.
// Knows nothing about objects or transforms, so it can be driven and tested on its own.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/BonePose.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorPlayback {
public:
    explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    const std::shared_ptr<const AnimatorController>& controllerPtr() const { return controller_; }

    /// Index of a parameter, -1 if the controller has none of that name. Setters and getters take
    /// either the index or the name; an unknown name or a parameter of another type is ignored
    /// (getters then yield zero / false).
    int ParameterId(std::string_view name) const;
    void SetFloat(int id, float v);
    void SetInteger(int id, int v);
    void SetBool(int id, bool v);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    bool GetBool(int id) const; // bools and triggers
    void SetFloat(std::string_view n, float v) { SetFloat(ParameterId(n), v); }
    void SetInteger(std::string_view n, int v) { SetInteger(ParameterId(n), v); }
    void SetBool(std::string_view n, bool v) { SetBool(ParameterId(n), v); }
    void SetTrigger(std::string_view n) { SetTrigger(ParameterId(n)); }
    void ResetTrigger(std::string_view n) { ResetTrigger(ParameterId(n)); }
    float GetFloat(std::string_view n) const { return GetFloat(ParameterId(n)); }
    int GetInteger(std::string_view n) const { return GetInteger(ParameterId(n)); }
    bool GetBool(std::string_view n) const { return GetBool(ParameterId(n)); }

    /// Back to the default state at its start, no cross-fade. Parameters keep their values.
    void ResetState();
    /// Every parameter back to its default; pending triggers are dropped.
    void ResetParameters();

    /// Advances playback by `dt` seconds: state time, cross-fade, clip events crossed (see
    /// firedEvents()), then at most one transition. Negative or non-finite `dt` counts as 0.
    void Update(float dt);
    /// The events crossed by the last Update, in playback order (the fading-out state's first).
    std::span<const AnimationEvent* const> firedEvents() const { return fired_; }

    /// Writes the current pose of every controller bone into `out`, composed on `bind` (both of
    /// controller().bones.size()).
    void EvaluatePose(std::span<const BonePose> bind, std::span<BonePose> out);

    int currentState() const { return current_.state; }
    const std::string& currentStateName() const { return controller_->states[current_.state].name; }
    /// Normalised time of the current state: 0 at its start, 1 after one cycle (keeps growing).
    float normalizedTime() const { return current_.normalized; }
    bool inTransition() const { return source_.state >= 0; }
    int previousState() const { return source_.state; } // the state fading out, -1 if none

private:
    struct Value {
        float f = 0;
        int i = 0;
    };
    /// The parameter values: a controller's few live inside the playback, beside controller_, so
    /// that setting one every frame reads no heap block of its own.
    class Values {
    public:
        void resize(size_t n) {
            size_ = n;
            if (n > kInline) many_.resize(n);
        }
        Value& operator[](size_t i) { return (size_ <= kInline ? few_.data() : many_.data())[i]; }
        const Value& operator[](size_t i) const { return (size_ <= kInline ? few_.data() : many_.data())[i]; }

    private:
        static constexpr size_t kInline = 8;
        std::array<Value, kInline> few_{};
        size_t size_ = 0;
        std::vector<Value> many_;
    };
    struct Playing {
        int state = -1;
        float normalized = 0;
        float prevNormalized = 0;
        bool entered = true; // no Update yet: events at the very start are still to fire
    };

    float BlendValue(int state) const;
    void Advance(Playing& p, float dt, float weight);
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    /// Bit j: the conditions of the current state's transition j hold (see conditionsMet_).
    uint64_t ConditionsMet();
    void ParametersChanged() { conditionsState_ = -1; }
    bool ExitTimeReached(const AnimatorController::Transition& t) const;
    void SampleState(const Playing& p, std::span<const BonePose> bind, std::span<BonePose> out);

    std::shared_ptr<const AnimatorController> controller_;
    Values values_;
    Playing current_;
    Playing source_;
    float fadeTime_ = 0;
    float fadeDuration_ = 0;
    std::vector<const AnimationEvent*> fired_;
    // Conditions read nothing but the parameters, which the fighters' code sets every frame to the
    // values they already have: the outcome of each condition list of the state's transitions is
    // kept (bit j for stateTransitions[state][j]) until a parameter changes or another state plays.
    uint64_t conditionsMet_ = 0;
    int conditionsState_ = -1; // the state conditionsMet_ is for, -1: none
};

} // namespace engine
