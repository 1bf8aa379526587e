/*
 * Steps one animator through its controller's states and produces its bone poses. Update moves the
 * playing state's time, and the fading one's if there is one, gathers the clip events passed and
 * then looks for a transition to take; EvaluatePose only reads the times Update left behind, so it
 * can be called repeatedly or not at all. Parameter setters write into values_, which feeds both
 * the blend values and the transition conditions, and they drop the kept condition outcome when a
 * value really changes. The pointers in fired_ lead into the controller's clips and are replaced
 * on the next Update.
 */
#include "engine/anim/AnimatorPlayback.h"

#include <cmath>
#include <cstring>

namespace engine {

using Type = AnimatorParameterType;
using Mode = AnimatorController::ConditionMode;

AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    // Prepare fills one transition list per state, so differing sizes show that it has not run.
    if (controller_->stateTransitions.size() != controller_->states.size()) {
        // Put together in code and never prepared: play a prepared copy.
        auto prepared = std::make_shared<AnimatorController>(*controller_);
        // Prepare writes to the controller, and the one passed in is const and may be shared,
        // hence the copy.
        prepared->Prepare();
        controller_ = std::move(prepared);
    }
    // Sized before ResetParameters, which writes one entry per parameter.
    values_.resize(controller_->parameters.size());
    ResetParameters();
    ResetState();
}

namespace {
// Poses of the states and motions being blended, 0 and 1 for a cross-fade's two states, 2 and 3 for
// a state's two motions; `bones` long. Shared by every playback: a pose lives only within one
// EvaluatePose, and one buffer stays in the cache from one animator to the next.
std::span<BonePose> Scratch(int which, size_t bones) {
    // Allocated once and never freed, so no destructor runs at exit while a playback might still
    // use the buffers. Nothing here locks: poses must not be evaluated on two threads at once.
    static auto* buffers = new std::vector<BonePose>[4];
    std::vector<BonePose>& b = buffers[which];
    // Only grows. Each slot is its own vector, so growing one leaves spans into the others valid.
    if (b.size() < bones) b.resize(bones);
    return {b.data(), bones};
}
} // namespace

int AnimatorPlayback::ParameterId(std::string_view name) const {
    const auto& ps = controller_->parameters;
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
// Also turns away the -1 that ParameterId gives for an unknown name, so callers can pass its
// result straight on.
bool Is(const AnimatorController& c, int id, Type t) {
    return id >= 0 && id < static_cast<int>(c.parameters.size()) && c.parameters[id].type == t;
}
} // namespace

namespace {
// Compares bits rather than values: a NaN set again counts as unchanged, where == would call it
// new each time, and 0 against -0 counts as a change.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
} // namespace

void AnimatorPlayback::SetFloat(int id, float v) {
    if (!Is(*controller_, id, Type::Float)) return;
    if (!SameBits(values_[id].f, v)) ParametersChanged();
    values_[id].f = v;
}
void AnimatorPlayback::SetInteger(int id, int v) {
    if (!Is(*controller_, id, Type::Int)) return;
    if (values_[id].i != v) ParametersChanged();
    values_[id].i = v;
}
void AnimatorPlayback::SetBool(int id, bool v) {
    if (!Is(*controller_, id, Type::Bool)) return;
    if (values_[id].i != (v ? 1 : 0)) ParametersChanged();
    values_[id].i = v ? 1 : 0;
}
void AnimatorPlayback::SetTrigger(int id) {
    if (!Is(*controller_, id, Type::Trigger)) return;
    // A trigger is a flag, not a count: setting it twice before a transition uses it still allows
    // just one.
    if (values_[id].i != 1) ParametersChanged();
    values_[id].i = 1;
}
void AnimatorPlayback::ResetTrigger(int id) {
    if (!Is(*controller_, id, Type::Trigger)) return;
    if (values_[id].i != 0) ParametersChanged();
    values_[id].i = 0;
}
float AnimatorPlayback::GetFloat(int id) const {
    return Is(*controller_, id, Type::Float) ? values_[id].f : 0.f;
}
int AnimatorPlayback::GetInteger(int id) const {
    return Is(*controller_, id, Type::Int) ? values_[id].i : 0;
}
bool AnimatorPlayback::GetBool(int id) const {
    return (Is(*controller_, id, Type::Bool) || Is(*controller_, id, Type::Trigger)) && values_[id].i != 0;
}

void AnimatorPlayback::ResetState() {
    current_ = Playing{controller_->defaultState};
    // A default Playing has state -1, which is how the rest of the code recognises that nothing is
    // fading out.
    source_ = Playing{};
    fadeTime_ = fadeDuration_ = 0;
    ParametersChanged();
    fired_.clear();
    fired_.reserve(8); // a frame's events, without growing in the middle of a match
}

void AnimatorPlayback::ResetParameters() {
    ParametersChanged();
    const auto& ps = controller_->parameters;
    for (size_t i = 0; i < ps.size(); ++i) {
        values_[i].f = ps[i].type == Type::Float ? ps[i].defaultValue : 0.f;
        // Integer defaults are stored as floats and rounded to the nearest, so 2.6 becomes 3.
        values_[i].i = ps[i].type == Type::Float ? 0 : static_cast<int>(std::lround(ps[i].defaultValue));
    }
}

float AnimatorPlayback::BlendValue(int state) const {
    const int p = controller_->states[state].blendParameter;
    return p >= 0 ? values_[p].f : 0.f;
}

void AnimatorPlayback::Advance(Playing& p, float dt, float weight) {
    const AnimatorController& c = *controller_;
    const AnimatorController::State& s = c.states[p.state];
    const float blend = BlendValue(p.state);
    const float len = c.StateLength(p.state, blend);
    p.prevNormalized = p.normalized;
    // Time is counted in cycles: 0.5 s at speed 2 in a state 4 s long adds 0.25. It is not wrapped
    // here, since ExitTimeReached needs to tell one cycle from the next.
    p.normalized += dt * s.speed / len;
    const bool fromStart = p.entered;
    p.entered = false;
    if (weight <= 0) return;
    // Events of every clip that contributes to the state at this blend value.
    auto fire = [&](int motion) {
        const AnimationClip& clip = c.clips[s.motions[motion].clip];
        // Blended motions share the normalised time, so each clip gets the step in its own
        // seconds: 0.5 to 0.6 is 1.0 to 1.2 s in a 2 s clip.
        clip.ForEachEvent(p.prevNormalized * clip.length, p.normalized * clip.length, fromStart,
                          [&](const AnimationEvent& e) { fired_.push_back(&e); });
    };
    const AnimatorController::MotionPair mp = c.ActiveMotions(p.state, blend);
    // At weight 0 only the first motion plays, at 1 only the second, and in between both fire
    // their events.
    if (mp.w < 1) fire(mp.a);
    if (mp.w > 0 && mp.b != mp.a) fire(mp.b);
}

// All conditions must hold; an empty list holds at once, which leaves the decision to the exit
// time.
bool AnimatorPlayback::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const AnimatorController::Condition& k : t.conditions) {
        const Value& v = values_[k.parameter];
        const bool isFloat = k.type == Type::Float;
        const float x = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (k.mode) {
        case Mode::If:
            ok = v.i != 0;
            break;
        case Mode::IfNot:
            ok = v.i == 0;
            break;
        case Mode::Greater:
            ok = x > k.threshold;
            break;
        case Mode::Less:
            ok = x < k.threshold;
            break;
        case Mode::Equals:
            ok = v.i == static_cast<int>(std::lround(k.threshold));
            break;
        case Mode::NotEqual:
            ok = v.i != static_cast<int>(std::lround(k.threshold));
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Works the outcome out anew only after a parameter change or in another state. The current state
// may have at most 64 leaving transitions, as a shift by 64 or more is undefined; Update checks
// this first.
uint64_t AnimatorPlayback::ConditionsMet() {
    if (conditionsState_ == current_.state) return conditionsMet_;
    const AnimatorController& c = *controller_;
    const std::vector<int>& leaving = c.stateTransitions[current_.state];
    uint64_t met = 0;
    for (size_t j = 0; j < leaving.size(); ++j)
        if (ConditionsHold(c.transitions[leaving[j]])) met |= uint64_t(1) << j;
    conditionsMet_ = met;
    conditionsState_ = current_.state;
    return met;
}

bool AnimatorPlayback::ExitTimeReached(const AnimatorController::Transition& t) const {
    if (!t.hasExitTime) return true;
    const float now = current_.normalized, before = current_.prevNormalized;
    if (now < t.exitTime) return false;
    const AnimatorController& c = *controller_;
    const bool loops = c.clips[c.states[current_.state].motions.front().clip].loop;
    // A condition that comes true late can therefore still leave the state at once.
    if (!loops) return true; // a clip that has run out stays past its exit time
    // A looping state passes its exit time once per cycle.
    return before < t.exitTime || std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
}

void AnimatorPlayback::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    fired_.clear();
    // Taken before the fade time moves, so the Update that ends a fade still returns early and
    // transitions are tested from the next one. Triggers set meanwhile stay pending.
    const bool fading = source_.state >= 0;
    const float w = fading && fadeDuration_ > 0 ? std::min(fadeTime_ / fadeDuration_, 1.f) : 1.f;
    if (fading) Advance(source_, dt, 1 - w);
    Advance(current_, dt, w);
    if (fading) {
        fadeTime_ += dt;
        if (fadeTime_ >= fadeDuration_) source_ = Playing{};
        return; // a cross-fade is not interrupted
    }
    const AnimatorController& c = *controller_;
    const std::vector<int>& leaving = c.stateTransitions[current_.state];
    // Up to 64 transitions out of a state keep their conditions' outcome; more are checked each time.
    const bool kept = leaving.size() <= 64;
    const uint64_t met = kept ? ConditionsMet() : 0;
    // The first transition in list order that passes both tests wins, so that order is the
    // priority.
    for (size_t j = 0; j < leaving.size(); ++j) {
        const AnimatorController::Transition& t = c.transitions[leaving[j]];
        if (kept ? !(met >> j & 1u) : !ConditionsHold(t)) continue;
        if (!ExitTimeReached(t)) continue;
        // Triggers are used up only by the transition taken; one still waiting for its exit time
        // keeps them set.
        for (const AnimatorController::Condition& k : t.conditions)
            if (k.type == Type::Trigger) values_[k.parameter].i = 0;
        // The triggers were cleared directly, not through a setter, so the kept outcome has to be
        // dropped here.
        ParametersChanged();
        if (t.duration > 0) {
            // Copied before current_ is overwritten, so the old state goes on from its present
            // time while it fades. With a duration of 0 source_ stays empty and the switch is a
            // plain cut.
            source_ = current_;
            fadeTime_ = 0;
            fadeDuration_ = t.duration;
        }
        current_ = Playing{t.to};
        break;
    }
}

// Samples one state at its stored time, writing straight to `out` when a single motion has all the
// weight.
void AnimatorPlayback::SampleState(const Playing& p, std::span<const BonePose> bind,
                                   std::span<BonePose> out) {
    const AnimatorController& c = *controller_;
    const AnimatorController::State& s = c.states[p.state];
    auto sampleInto = [&](int motion, std::span<BonePose> dst) {
        const AnimationClip& clip = c.clips[s.motions[motion].clip];
        clip.SamplePose(p.normalized * clip.length, bind, dst);
    };
    const AnimatorController::MotionPair mp = c.ActiveMotions(p.state, BlendValue(p.state));
    if (mp.w <= 0) return sampleInto(mp.a, out);
    if (mp.w >= 1) return sampleInto(mp.b, out);
    // During a cross-fade `out` is itself slot 0 or 1, so the motions need slots of their own or
    // they would overwrite a state's pose.
    const std::span<BonePose> a = Scratch(2, out.size()), b = Scratch(3, out.size());
    sampleInto(mp.a, a);
    sampleInto(mp.b, b);
    BlendPoses(a, b, mp.w, out);
}

void AnimatorPlayback::EvaluatePose(std::span<const BonePose> bind, std::span<BonePose> out) {
    if (source_.state < 0) return SampleState(current_, bind, out);
    // A fade 0.025 s into 0.1 s gives 0.25, a quarter of the new state. Right after a transition
    // it is 0, so the pose carries on from the old state without a jump.
    const float w = fadeDuration_ > 0 ? std::min(fadeTime_ / fadeDuration_, 1.f) : 1.f;
    const std::span<BonePose> from = Scratch(0, out.size()), to = Scratch(1, out.size());
    SampleState(source_, bind, from);
    SampleState(current_, bind, to);
    BlendPoses(from, to, w, out);
}

} // namespace engine
